#include "textdecoding.h"

#include <QStringDecoder>

#include <array>

namespace {

// 0x80-0x9F of Windows-1252; the unassigned 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their own value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021, //
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F, //
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014, //
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

bool startsWith(QByteArrayView bytes, QByteArrayView prefix)
{
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

QString decodeUtf16(QByteArrayView body, QStringConverter::Encoding encoding)
{
    // The mark itself is already gone: a second one is a character of the text.
    QStringDecoder decoder(
        encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // An odd last byte is half a code unit: it becomes a replacement character here, because
    // Qt's decoder drops it without a trace when it is the only byte after the mark.
    QString text = decoder(body.first(body.size() & ~qsizetype(1)));
    if (body.size() % 2)
        text.append(QChar::ReplacementCharacter);
    return text;
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b & 0xE0) == 0x80 ? kHighControls[b - 0x80] : char16_t(b);
    }
    return text;
}

QString decodeText(QByteArrayView bytes)
{
    if (startsWith(bytes, "\xFF\xFE"))
        return decodeUtf16(bytes.sliced(2), QStringConverter::Utf16LE);
    if (startsWith(bytes, "\xFE\xFF"))
        return decodeUtf16(bytes.sliced(2), QStringConverter::Utf16BE);

    // Stateless, so that a sequence cut short at the end of the file counts as an error; a
    // leading byte-order mark is skipped.
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text = QString();
    return decodeWindows1252(bytes);
}

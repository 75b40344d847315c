#include "textdecoding.h"

#include "prefault.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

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

// UTF-8 is checked and decoded a piece at a time, so that a file in another encoding is given up
// on at its first invalid bytes instead of after decoding all of it.
constexpr qsizetype kUtf8Piece = qsizetype(1) << 16;

// A text of `units` code units that are all about to be filled in.
QString blankText(qsizetype units)
{
    QString text(units, Qt::Uninitialized);
    prefault(text.data(), units * qsizetype(sizeof(QChar)));
    return text;
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text of `bytes` if they are valid UTF-8, a leading byte-order mark dropped.
std::optional<QString> decodeUtf8(QByteArrayView bytes, qsizetype pieceBytes)
{
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Each piece is decoded on its own, so each must end where a character ends: a piece is
    // carried on over the continuation bytes that follow it, of which a valid character has at
    // most three. More than three in a row are invalid however they are cut. Stateless, so a
    // character cut short at the end of the text is an error; a mark past the first piece's
    // start is a character of the text.
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype n = bytes.size();
    // No UTF-8 text has more UTF-16 units than bytes, but most have fewer: the room is not
    // faulted in ahead, so what stays unused never becomes resident.
    QString text(n, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype start = 0; start < n;) {
        qsizetype end = std::min(n - start, pieceBytes) + start;
        for (int carried = 0; carried < 3 && end < n && isContinuation(bytes[end]); ++carried)
            ++end;
        out = decoder.appendToBuffer(out, bytes.sliced(start, end - start));
        if (decoder.hasError())
            return std::nullopt;
        start = end;
    }
    text.truncate(out - text.constData());
    return text;
}

QString decodeUtf16(QByteArrayView body, QStringConverter::Encoding encoding)
{
    // The mark itself is already gone: a second one is a character of the text.
    QStringDecoder decoder(
        encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // An odd last byte is half a code unit: it becomes a replacement character here, because
    // Qt's decoder drops it without a trace when it is the only byte after the mark.
    const QByteArrayView whole = body.first(body.size() & ~qsizetype(1));
    QString text = blankText(decoder.requiredSpace(whole.size()) + 1);
    QChar *end = decoder.appendToBuffer(text.data(), whole);
    if (body.size() % 2)
        *end++ = QChar::ReplacementCharacter;
    text.truncate(end - text.constData());
    return text;
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    // Every byte widened as Latin-1 first, in a loop the compiler does many bytes at a time;
    // then only the bytes 0x80-0x9F, where Windows-1252 differs, are looked up. Most texts have
    // few or none, so the second pass skips eight bytes at a time while none has its top bit set.
    const qsizetype n = bytes.size();
    QString text = blankText(n);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = in[i];
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, in + i, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = in[i];
        if ((b & 0xE0) == 0x80)
            out[i] = kHighControls[b - 0x80];
        ++i;
    }
    return text;
}

namespace {

// The length of the UTF-8 character that starts at `in`, or 0 when none does: the well-formed
// sequences of the Unicode standard (its table 3-7), so no overlong forms, no surrogates and
// nothing past U+10FFFF.
int utf8Length(const unsigned char *in, qsizetype left)
{
    const unsigned b0 = in[0];
    if (b0 < 0xC2)
        return 0;
    const auto within = [](unsigned b, unsigned low, unsigned high) {
        return b >= low && b <= high;
    };
    if (b0 < 0xE0)
        return left >= 2 && within(in[1], 0x80, 0xBF) ? 2 : 0;
    if (b0 < 0xF0) {
        const unsigned low = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = b0 == 0xED ? 0x9F : 0xBF;
        return left >= 3 && within(in[1], low, high) && within(in[2], 0x80, 0xBF) ? 3 : 0;
    }
    if (b0 < 0xF5) {
        const unsigned low = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned high = b0 == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && within(in[1], low, high) && within(in[2], 0x80, 0xBF)
                && within(in[3], 0x80, 0xBF)
            ? 4
            : 0;
    }
    return 0;
}

} // namespace

QString decodeUtf8OrWindows1252(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    QString text = blankText(n);
    auto *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = begin;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + n;
    while (in < end) {
        if (end - in >= 16) {
            std::uint64_t a, b;
            std::memcpy(&a, in, sizeof a);
            std::memcpy(&b, in + 8, sizeof b);
            if (((a | b) & 0x8080808080808080u) == 0) {
                for (int i = 0; i < 16; ++i)
                    out[i] = in[i];
                in += 16;
                out += 16;
                continue;
            }
        }
        const unsigned b0 = *in;
        if (b0 < 0x80) {
            *out++ = char16_t(b0);
            ++in;
            continue;
        }
        switch (utf8Length(in, end - in)) {
        case 2:
            *out++ = char16_t(((b0 & 0x1F) << 6) | (in[1] & 0x3F));
            in += 2;
            break;
        case 3:
            *out++ = char16_t(((b0 & 0x0F) << 12) | ((in[1] & 0x3F) << 6) | (in[2] & 0x3F));
            in += 3;
            break;
        case 4: {
            const char32_t c = ((b0 & 0x07) << 18) | ((in[1] & 0x3F) << 12) | ((in[2] & 0x3F) << 6)
                | (in[3] & 0x3F);
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            in += 4;
            break;
        }
        default:
            *out++ = (b0 & 0xE0) == 0x80 ? kHighControls[b0 - 0x80] : char16_t(b0);
            ++in;
        }
    }
    text.truncate(out - begin);
    return text;
}

QString decodeText(QByteArrayView bytes)
{
    return decodeTextInPieces(bytes, kUtf8Piece);
}

QString decodeTextInPieces(QByteArrayView bytes, qsizetype pieceBytes)
{
    if (startsWith(bytes, "\xFF\xFE"))
        return decodeUtf16(bytes.sliced(2), QStringConverter::Utf16LE);
    if (startsWith(bytes, "\xFE\xFF"))
        return decodeUtf16(bytes.sliced(2), QStringConverter::Utf16BE);
    if (std::optional<QString> text = decodeUtf8(bytes, std::max<qsizetype>(pieceBytes, 1)))
        return *std::move(text);
    return decodeWindows1252(bytes);
}

#include "text/textdecoding.h"

#include "text/prefault.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView prefix)
{
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// UTF-8 is checked and decoded a piece at a time, so that a file in another encoding is taken
// from Qt's decoder at its first invalid bytes instead of after decoding all of it.
constexpr qsizetype kUtf8Piece = qsizetype(1) << 16;

} // namespace

// From ICU's converter, which reads the five bytes Windows-1252 leaves unassigned as in Latin-1.
const std::array<char16_t, 256> &windows1252Characters()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char, 256> bytes {};
        for (std::size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = char(b);
        std::array<char16_t, 256> characters {};
        UErrorCode status = U_ZERO_ERROR;
        UConverter *converter = ucnv_open("windows-1252", &status);
        status = U_ZERO_ERROR; // the name has several aliases, which ICU warns of
        const std::int32_t length = ucnv_toUChars(converter, characters.data(),
            std::int32_t(characters.size()), bytes.data(), std::int32_t(bytes.size()), &status);
        ucnv_close(converter);
        if (U_FAILURE(status) || length != 256)
            qFatal("ICU has no Windows-1252 converter: %s", u_errorName(status));
        return characters;
    }();
    return table;
}

namespace {

// How many of the sixteen bytes at `in` come before the first one above 0x7F.
int asciiPrefix(const unsigned char *in)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::uint64_t first, second;
    std::memcpy(&first, in, sizeof first);
    std::memcpy(&second, in + 8, sizeof second);
    first &= kHighBits;
    second &= kHighBits;
    if constexpr (std::endian::native == std::endian::little) {
        if (first)
            return std::countr_zero(first) / 8;
        return second ? 8 + std::countr_zero(second) / 8 : 16;
    } else {
        int i = 0;
        while (i < 16 && in[i] < 0x80)
            ++i;
        return i;
    }
}

// Decodes `bytes` into `to`, every UTF-8 character as UTF-8 and every other byte as its
// Windows-1252 character, and returns the end of what it wrote. `to` must have room for as
// many units as `bytes` has bytes; the room is faulted in a MiB of bytes ahead. Hand-written:
// Qt's decoders replace stray bytes, and ICU's with a callback is 2.6-2.8 times slower
// (bench_load's decode rows, bench/RESULTS.md).
QChar *decodeUtf8AndStrayBytes(QByteArrayView bytes, QChar *to)
{
    const std::array<char16_t, 256> &cp1252 = windows1252Characters();
    auto *out = reinterpret_cast<char16_t *>(to);
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = in + bytes.size();
    constexpr qsizetype kFaultStep = qsizetype(1) << 20;
    const unsigned char *faulted = in;
    while (in < end) {
        if (in >= faulted) {
            faulted = in + std::min<qsizetype>(end - in, kFaultStep);
            prefault(out, (faulted - in) * qsizetype(sizeof(char16_t)));
        }
        // Plain ASCII sixteen bytes at a time, widened in a loop the compiler does in a few
        // instructions (from a copy, which it knows the output cannot overlap); of sixteen bytes
        // with a higher one among them, those before it. The room holds sixteen units more
        // wherever sixteen bytes are left.
        if (end - in >= 16) {
            unsigned char block[16];
            std::memcpy(block, in, sizeof block);
            for (int i = 0; i < 16; ++i)
                out[i] = block[i];
            const int ascii = asciiPrefix(in);
            in += ascii;
            out += ascii;
            if (ascii == 16)
                continue;
        }
        const unsigned b0 = in[0];
        const int length = utf8Length(in, end - in);
        switch (length) {
        case 0:
            *out++ = cp1252[b0];
            ++in;
            continue;
        case 1:
            *out++ = char16_t(b0);
            break;
        case 2:
            *out++ = char16_t(((b0 & 0x1F) << 6) | (in[1] & 0x3F));
            break;
        case 3:
            *out++ = char16_t(((b0 & 0x0F) << 12) | ((in[1] & 0x3F) << 6) | (in[2] & 0x3F));
            break;
        default: {
            const char32_t c = ((b0 & 0x07) << 18) | ((in[1] & 0x3F) << 12) | ((in[2] & 0x3F) << 6)
                | (in[3] & 0x3F);
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            break;
        }
        }
        in += length;
    }
    return reinterpret_cast<QChar *>(out);
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Valid UTF-8, the common case, goes through Qt's decoder a piece at a time, which finds the first
// invalid bytes as it decodes; from the first piece with any, decodeUtf8AndStrayBytes takes over.
// Writes nothing past the units it returns the end of.
QChar *decodeUtf8Into(QByteArrayView bytes, QChar *to)
{
    // Each piece ends where a character ends: carried on over at most three continuation bytes.
    // Stateless, so a character cut short is an error, and a mark is a character of the text.
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype n = bytes.size();
    QChar *out = to;
    for (qsizetype start = 0; start < n;) {
        qsizetype end = std::min(n - start, kUtf8Piece) + start;
        for (int carried = 0; carried < 3 && end < n && isContinuation(bytes[end]); ++carried)
            ++end;
        QChar *const pieceOut = out;
        out = decoder.appendToBuffer(out, bytes.sliced(start, end - start));
        if (decoder.hasError())
            return decodeUtf8AndStrayBytes(bytes.sliced(start), pieceOut);
        start = end;
    }
    return out;
}

// The first place at or after `at` where decoding `bytes` from their start always arrives: a
// byte that is not a continuation byte, or the fourth of four in a row, which no character
// reaches past. Decoding may start afresh there and make the same text.
qsizetype characterStart(QByteArrayView bytes, qsizetype at)
{
    const qsizetype limit = std::min(bytes.size(), at + 4);
    while (at < limit && isContinuation(bytes[at]))
        ++at;
    return at;
}

// How many of the last bytes of `bytes` begin a UTF-8 character that more bytes could complete.
qsizetype cutCharacter(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, n); ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        // A lead byte whose character needs more than what is there.
        const auto *at = reinterpret_cast<const unsigned char *>(bytes.data()) + n - back;
        const bool lead = b >= 0xC2 && b <= 0xF4;
        return lead && utf8Length(at, back) == 0 ? back : 0;
    }
    return 0;
}

// The piece boundaries of a block: about `pieceBytes` apart, each where decoding may start.
std::vector<qsizetype> pieceStarts(
    QByteArrayView bytes, qsizetype pieceBytes, qsizetype (*startAt)(QByteArrayView, qsizetype))
{
    std::vector<qsizetype> starts { 0 };
    for (qsizetype at = pieceBytes; at < bytes.size(); at += pieceBytes) {
        const qsizetype start = startAt(bytes, at);
        if (start > starts.back() && start < bytes.size())
            starts.push_back(start);
    }
    starts.push_back(bytes.size());
    return starts;
}

qsizetype evenStart(QByteArrayView, qsizetype at)
{
    return at & ~qsizetype(1);
}

// Decodes every piece of `bytes` side by side, each into the room its bytes would take, then
// closes the gaps the shorter ones left. Returns the units written.
qsizetype decodePieces(QByteArrayView bytes, QChar *to, const ParallelFor &parallelFor,
    const std::vector<qsizetype> &starts, QChar *(*decodePiece)(QByteArrayView, QChar *, int),
    int encoding, qsizetype unitBytes)
{
    const qsizetype pieces = qsizetype(starts.size()) - 1;
    std::vector<qsizetype> units(std::size_t(std::max<qsizetype>(pieces, 0)));
    parallelFor(pieces, [&](qsizetype i) {
        const qsizetype begin = starts[std::size_t(i)], end = starts[std::size_t(i) + 1];
        QChar *const at = to + begin / unitBytes;
        units[std::size_t(i)] = decodePiece(bytes.sliced(begin, end - begin), at, encoding) - at;
    });
    QChar *out = to;
    for (qsizetype i = 0; i < pieces; ++i) {
        const QChar *from = to + starts[std::size_t(i)] / unitBytes;
        if (from != out)
            std::memmove(out, from, std::size_t(units[std::size_t(i)]) * sizeof(QChar));
        out += units[std::size_t(i)];
    }
    return out - to;
}

QChar *decodeUtf8Piece(QByteArrayView bytes, QChar *to, int)
{
    return decodeUtf8Into(bytes, to);
}

QChar *decodeUtf16Piece(QByteArrayView bytes, QChar *to, int encoding)
{
    // The mark itself is already gone: a second one is a character of the text.
    QStringDecoder decoder(QStringConverter::Encoding(encoding),
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.appendToBuffer(to, bytes);
}

} // namespace

TextDecoder::TextDecoder(qsizetype pieceBytes)
    : m_pieceBytes(std::max<qsizetype>(pieceBytes, 2)) { }

qsizetype TextDecoder::decode(
    QByteArrayView bytes, bool last, QChar *to, const ParallelFor &parallelFor)
{
    m_carried.clear();
    if (m_encoding == Encoding::Unknown) {
        // Three bytes tell every mark apart.
        if (!last && bytes.size() < 3) {
            m_carried = bytes.toByteArray();
            return 0;
        }
        if (startsWith(bytes, "\xFF\xFE")) {
            m_encoding = Encoding::Utf16LE;
            bytes = bytes.sliced(2);
        } else if (startsWith(bytes, "\xFE\xFF")) {
            m_encoding = Encoding::Utf16BE;
            bytes = bytes.sliced(2);
        } else {
            m_encoding = Encoding::Utf8;
            if (startsWith(bytes, "\xEF\xBB\xBF"))
                bytes = bytes.sliced(3);
        }
    }
    if (m_encoding == Encoding::Utf8) {
        const qsizetype cut = last ? 0 : cutCharacter(bytes);
        m_carried = bytes.last(cut).toByteArray();
        bytes.chop(cut);
        return decodePieces(bytes, to, parallelFor,
            pieceStarts(bytes, m_pieceBytes, characterStart), decodeUtf8Piece, 0, 1);
    }
    // An odd last byte is half a code unit: it waits for its other half, and at the end becomes a
    // replacement character (Qt's decoder would drop it without a trace).
    const bool odd = bytes.size() % 2;
    if (odd && !last)
        m_carried = bytes.last(1).toByteArray();
    bytes.chop(odd ? 1 : 0);
    const auto encoding
        = m_encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    qsizetype units = decodePieces(bytes, to, parallelFor,
        pieceStarts(bytes, m_pieceBytes, evenStart), decodeUtf16Piece, int(encoding), 2);
    if (odd && last)
        to[units++] = QChar::ReplacementCharacter;
    return units;
}

QString decodeText(QByteArrayView bytes)
{
    return decodeTextInPieces(bytes, TextDecoder::PIECE_BYTES);
}

QString decodeTextInPieces(QByteArrayView bytes, qsizetype pieceBytes)
{
    // No text has more UTF-16 units than bytes, but most have fewer: what stays unused of the
    // room is never touched, and so never becomes resident.
    QString text(bytes.size(), Qt::Uninitialized);
    TextDecoder decoder(pieceBytes);
    text.truncate(decoder.decode(bytes, true, text.data(), oneAfterAnother));
    return text;
}

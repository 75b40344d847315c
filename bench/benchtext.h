#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringConverter>

#include <cstdint>
#include <cstdlib>

// Sample texts and files for the benchmarks. The prose is made up here from invented syllables:
// words of two to nine letters, about one word in twelve with a letter from Latin-1 ("é", "ü",
// "ß", ...), sentences, lines of about seventy characters and a blank line between paragraphs.
// Every character is in Latin-1, so the same text can be written in UTF-8, UTF-16 and
// Windows-1252.
namespace benchtext {

inline QString prose(qsizetype characters, std::uint32_t seed = 1)
{
    static const char16_t *const syllables[] = { u"ka", u"lo", u"mer", u"vin", u"da", u"tsu",
        u"ren", u"ob", u"al", u"fe", u"ni", u"sto", u"gar", u"pe", u"wu", u"ch", u"th", u"is",
        u"or", u"ban", u"el", u"qua", u"ro", u"mi" };
    static const char16_t accented[] = { u'\u00E9', u'\u00FC', u'\u00DF', u'\u00E6', u'\u00F1',
        u'\u00E0', u'\u00F6', u'\u00E7' };
    std::uint32_t state = seed;
    const auto random = [&state](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    QString text;
    text.reserve(characters + 16);
    qsizetype lineStart = 0;
    bool sentenceStart = true;
    while (text.size() < characters) {
        const std::uint32_t parts = 1 + random(3);
        const qsizetype wordStart = text.size();
        for (std::uint32_t i = 0; i < parts; ++i)
            text.append(QStringView(syllables[random(std::size(syllables))]));
        if (random(12) == 0)
            text.insert(wordStart + random(std::uint32_t(text.size() - wordStart)),
                QChar(accented[random(std::size(accented))]));
        if (sentenceStart)
            text[wordStart] = text[wordStart].toUpper();
        sentenceStart = random(10) == 0;
        if (sentenceStart)
            text.append(random(4) == 0 ? u',' : u'.');
        if (text.size() - lineStart > 70) {
            text.append(u'\n');
            if (random(8) == 0)
                text.append(u'\n');
            lineStart = text.size();
        } else {
            text.append(u' ');
        }
    }
    text.truncate(characters);
    return text;
}

enum class Encoding { Utf8, Utf16, Windows1252 };

inline const char *name(Encoding e)
{
    switch (e) {
    case Encoding::Utf8:
        return "utf8";
    case Encoding::Utf16:
        return "utf16";
    case Encoding::Windows1252:
        return "cp1252";
    }
    return "?";
}

// The bytes of a file of `text`: UTF-16 little endian with its byte-order mark, UTF-8 without
// one, or Windows-1252 (the same bytes as Latin-1 for these texts).
inline QByteArray encode(const QString &text, Encoding e)
{
    switch (e) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf16: {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return encoder(text);
    }
    case Encoding::Windows1252:
        return text.toLatin1();
    }
    return {};
}

// A text whose UTF-8 form has about `bytes` bytes.
inline QString proseOfBytes(qsizetype bytes)
{
    // The sample prose has about 1.04 UTF-8 bytes a character.
    return prose(bytes * 100 / 104);
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The benchmarks' quick mode: small inputs and short runs, for the test suite.
inline bool quickMode()
{
    return qEnvironmentVariableIntValue("READING_AIDS_BENCH_QUICK") != 0;
}

} // namespace benchtext

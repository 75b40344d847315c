#include "speechmarkup.h"

#include <QList>

namespace {

// The words of `text`, as views into it.
QList<QStringView> wordsIn(QStringView text)
{
    QList<QStringView> words;
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        const qsizetype begin = at;
        while (at < text.size() && !text.at(at).isSpace())
            ++at;
        if (at > begin)
            words.append(text.sliced(begin, at - begin));
    }
    return words;
}

void appendEscaped(QString &out, QStringView word)
{
    for (const QChar c : word) {
        switch (c.unicode()) {
        case '&':
            out.append(QLatin1String("&amp;"));
            break;
        case '<':
            out.append(QLatin1String("&lt;"));
            break;
        case '>':
            out.append(QLatin1String("&gt;"));
            break;
        case '"':
            out.append(QLatin1String("&quot;"));
            break;
        case '\'':
            out.append(QLatin1String("&apos;"));
            break;
        default:
            // XML allows no control characters but white space, which a word has none of.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
                break;
            out.append(c);
        }
    }
}

} // namespace

QString markedSpeech(QStringView piece)
{
    QString ssml = QStringLiteral("<speak>");
    const QList<QStringView> words = wordsIn(piece);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0)
            ssml.append(QLatin1Char(' '));
        ssml.append(QStringLiteral("<mark name=\"%1\"/>").arg(i));
        appendEscaped(ssml, words.at(i));
    }
    ssml.append(QLatin1String("</speak>"));
    return ssml;
}

QString wordsOf(QStringView piece, qsizetype from, qsizetype count)
{
    const QList<QStringView> words = wordsIn(piece);
    QString out;
    for (qsizetype i = std::max<qsizetype>(0, from);
         i < words.size() && (count < 0 || i < from + count); ++i) {
        if (!out.isEmpty())
            out.append(QLatin1Char(' '));
        out.append(words.at(i));
    }
    return out;
}

qint64 longestSayingMs(QStringView text, double rate)
{
    // espeak-ng says some 15 characters a second at its own pace, and about half as many at the
    // slowest; a number or an abbreviation said in full takes several times its length.
    constexpr qint64 kPerCharacterMs = 150;
    const double slower = rate < 0 ? 1.0 + 1.5 * -rate : 1.0;
    return qint64(double(text.size() * kPerCharacterMs) * slower) + 300;
}

#include "speechmarkup.h"

#include <QList>

#include <algorithm>
#include <iterator>
#include <utility>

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
    static constexpr std::pair<char16_t, const char *> kEntities[] = {
        { u'&', "&amp;" },
        { u'<', "&lt;" },
        { u'>', "&gt;" },
        { u'"', "&quot;" },
        { u'\'', "&apos;" },
    };
    for (const QChar c : word) {
        const auto *entity = std::find_if(std::cbegin(kEntities), std::cend(kEntities),
            [c](const auto &e) { return e.first == c.unicode(); });
        if (entity != std::cend(kEntities))
            out.append(QLatin1String(entity->second));
        // XML allows no control characters but white space, which a word has none of.
        else if (c.unicode() >= 0x20 && c.unicode() != 0x7f && c.category() != QChar::Other_Control)
            out.append(c);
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

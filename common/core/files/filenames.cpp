/*
 * Carries file names between the system's bytes and QString without loss, and makes them fit to
 * show. fileNameBytes undoes fileNameFromBytes through one shared code, lone units U+DC80 to
 * U+DCFF for stray bytes, and readableFileName spells that code out, so a change to it must reach
 * all three.
 */
#include "files/filenames.h"

#include "text/textdecoding.h"

#include <QFileInfo>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// `value` in `digits` upper-case hexadecimal digits.
QString hex(int value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// Bytes below 0x80 are valid UTF-8 by themselves, so the code starts at U+DC80; a lone U+DC41
// stands for no byte.
bool isEscapedByte(char16_t unit)
{
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

} // namespace

QString fileNameFromBytes(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = utf8Length(
            reinterpret_cast<const unsigned char *>(bytes.data()) + i, bytes.size() - i);
        if (length == 0) {
            // The cast matters where char is signed: 0xE9 becomes U+DCE9, but taken as -23 it
            // would give U+DBE9, a high surrogate.
            name.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i]))));
            ++i;
            continue;
        }
        name.append(QString::fromUtf8(bytes.sliced(i, length)));
        i += length;
    }
    return name;
}

std::optional<QByteArray> fileNameBytes(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype i = 0;
    while (i < name.size()) {
        const char16_t unit = name[i].unicode();
        if (unit == 0)
            return std::nullopt;
        // Pairs are taken whole before the tests for lone units: U+1F480 is D83D DC80, and its
        // second unit alone would pass for the byte 0x80.
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            bytes.append(QStringView(name).sliced(i, 2).toUtf8());
            i += 2;
            continue;
        }
        if (isEscapedByte(unit))
            bytes.append(char(unit - kEscapeBase));
        else if (QChar::isSurrogate(unit))
            return std::nullopt;
        else
            bytes.append(QStringView(name).sliced(i, 1).toUtf8());
        ++i;
    }
    return bytes;
}

QString whyNoFileIsNamed(const QString &name)
{
    if (fileNameBytes(name))
        return {};
    // With no NUL, a lone surrogate is the one other reason fileNameBytes has to refuse.
    if (name.contains(QChar(0)))
        return QStringLiteral("a file's name cannot hold a NUL character (shown as \\0)");
    return QStringLiteral("a file's name cannot hold a character that is only half of one");
}

// For display only: a backslash in the name is copied as it is, so the result cannot be turned
// back.
QString readableFileName(const QString &name)
{
    QString readable;
    readable.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (unit == 0) {
            readable.append(QLatin1String("\\0"));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < name.size()
            && name[i + 1].isLowSurrogate()) {
            readable.append(name[i]).append(name[i + 1]);
            ++i;
        } else if (isEscapedByte(unit)) {
            readable.append(QLatin1String("\\x")).append(hex(unit - kEscapeBase, 2));
        } else if (QChar::isSurrogate(unit)) {
            readable.append(QLatin1String("\\u")).append(hex(unit, 4));
        } else {
            readable.append(name[i]);
        }
    }
    return readable;
}

QString shownFileName(const QString &path)
{
    // A path that ends in a slash has an empty fileName(), and is then shown whole.
    const QString name = QFileInfo(path).fileName();
    return readableFileName(name.isEmpty() ? path : name);
}

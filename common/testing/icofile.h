/*
 * Lists the sizes and colour depths that an .ico file's directory declares, without decoding the
 * images themselves.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtEndian>

// The directory of a Windows .ico file: one entry per image.
struct IcoImage
{
    int width;
    int height;
    int bitsPerPixel;
    bool operator==(const IcoImage &o) const
    {
        return width == o.width && height == o.height && bitsPerPixel == o.bitsPerPixel;
    }
};

inline QList<IcoImage> icoImages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto u16 = [&](qsizetype at) {
        return int(qFromLittleEndian<quint16>(bytes.constData() + at));
    };
    // The size test must come first, as u16 checks no bounds.
    if (bytes.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return {};
    QList<IcoImage> images;
    // A directory cut short gives just its whole entries: 40 bytes claiming three images yield
    // two, since 38 fits and 54 does not.
    for (int i = 0, count = u16(4); i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
        const qsizetype entry = 6 + 16 * i;
        const auto side = [&](qsizetype at) {
            const int v = static_cast<unsigned char>(bytes[at]);
            // One byte cannot hold 256, so the format stores it as 0.
            return v == 0 ? 256 : v;
        };
        images.append({ side(entry), side(entry + 1), u16(entry + 6) });
    }
    return images;
}

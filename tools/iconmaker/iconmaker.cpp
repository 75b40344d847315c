// iconmaker: draws the icons of Marquo and Pagrando at build time.
//
//   iconmaker marquo   OUT.ico PNG_DIR
//   iconmaker pagrando OUT.ico PNG_DIR
//
// Each picture is a short list of filled shapes, drawn separately for 16, 32 and 48 px so the
// small sizes stay sharp. From it the tool writes a Windows .ico whose BMP images it packs by hand
// (16 colours, 256 colours and 32-bit BGRA), plus <name>-16/32/48.png and a scalable <name>.svg
// for desktop integration. There is no text and no font in the pictures, so the output is the
// same on every machine and no QGuiApplication is needed.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace {

// A shape's colour in the full-colour images, and the one it takes in the 16-colour image.
// The programs' own pale colours have no near match among the 16 VGA colours (the nearest to
// the blue-violet window is light grey, and white beats yellow for the tape), so each shape says
// which VGA colour stands for it there.
struct Paint
{
    QRgb full;
    QRgb vga;
};

constexpr Paint kWindow { qRgb(128, 128, 255), qRgb(0, 0, 255) };
constexpr Paint kTape { qRgb(255, 255, 128), qRgb(255, 255, 0) };
constexpr Paint kFrame { qRgb(48, 48, 144), qRgb(0, 0, 128) };
constexpr Paint kInk { qRgb(16, 16, 56), qRgb(0, 0, 0) };
constexpr Paint kArrow { qRgb(255, 255, 255), qRgb(255, 255, 255) };

// A filled rectangle (rounded when radius > 0) or a filled polygon, in pixels of the size it
// is drawn for, edges on whole pixels where the shape is meant to be sharp.
struct Shape
{
    QRectF box;
    qreal radius = 0;
    std::vector<QPointF> points;
    Paint paint;
};

using Picture = std::vector<Shape>;

// Takes the left, top, right and bottom edges, which is how the drawings below are laid out.
Shape rect(qreal left, qreal top, qreal right, qreal bottom, Paint paint, qreal radius = 0)
{
    return Shape { QRectF(QPointF(left, top), QPointF(right, bottom)), radius, {}, paint };
}

Shape polygon(std::vector<QPointF> points, Paint paint)
{
    return Shape { {}, 0, std::move(points), paint };
}

// The rounded square both icons sit on, a frame one or two pixels wide around the window
// colour, under the `shapes` of the drawing for `size` px.
Picture onBackdrop(int size, std::initializer_list<Shape> shapes)
{
    const qreal frame = size >= 48 ? 2 : 1;
    const qreal inset = size >= 32 ? 1 : 0;
    const qreal radius = size / 6.0;
    Picture picture { rect(inset, inset, size - inset, size - inset, kFrame, radius),
        rect(inset + frame, inset + frame, size - inset - frame, size - inset - frame, kWindow,
            radius - frame) };
    picture.insert(picture.end(), shapes);
    return picture;
}

// Marquo: the yellow tape across the window with dark word blocks crawling off its right edge,
// and an arrow underneath pointing the way the text moves.
Picture marquoPicture(int size)
{
    switch (size) {
    case 48:
        // Two words of blocks, tall and short like letters, the last cut off by the frame, and
        // an arrow pointing left, the way the text moves.
        return onBackdrop(size,
            { rect(3, 14, 45, 34, kInk), rect(3, 16, 45, 32, kTape), rect(7, 19, 13, 29, kInk),
                rect(15, 22, 20, 29, kInk), rect(25, 22, 31, 29, kInk), rect(33, 19, 38, 29, kInk),
                rect(40, 22, 45, 29, kInk),
                polygon({ { 8, 39.5 }, { 15, 35 }, { 15, 38 }, { 34, 38 }, { 34, 41 }, { 15, 41 },
                            { 15, 44 } },
                    kArrow) });
    case 32:
        // The arrow's head built up in steps, so that it stays symmetric without antialiasing.
        return onBackdrop(size,
            { rect(2, 9, 30, 23, kInk), rect(2, 10, 30, 22, kTape), rect(5, 13, 9, 19, kInk),
                rect(10, 15, 13, 19, kInk), rect(17, 15, 21, 19, kInk), rect(22, 13, 26, 19, kInk),
                rect(27, 15, 30, 19, kInk), rect(6, 26, 11, 27, kArrow),
                rect(7, 25, 11, 28, kArrow), rect(8, 24, 11, 29, kArrow),
                rect(9, 23, 11, 30, kArrow), rect(11, 25, 23, 28, kArrow) });
    case 16:
        // Too small for tall and short letters: four even blocks, and a one-pixel arrow.
        return onBackdrop(size,
            { rect(1, 4, 15, 11, kTape), rect(2, 6, 4, 9, kInk), rect(5, 6, 7, 9, kInk),
                rect(9, 6, 11, 9, kInk), rect(12, 6, 15, 9, kInk), rect(3, 13, 12, 14, kArrow),
                rect(4, 12, 6, 15, kArrow) });
    default:
        qFatal("no Marquo drawing for %d px", size);
    }
}

// Pagrando: a pale-yellow page with a dark edge and a few thick lines of large print.
Picture pagrandoPicture(int size)
{
    switch (size) {
    case 48:
        return onBackdrop(size,
            { rect(8, 5, 40, 43, kInk), rect(10, 7, 38, 41, kTape), rect(14, 12, 34, 17, kInk),
                rect(14, 21, 34, 26, kInk), rect(14, 30, 28, 35, kInk) });
    case 32:
        return onBackdrop(size,
            { rect(5, 3, 27, 29, kInk), rect(7, 5, 25, 27, kTape), rect(10, 9, 22, 12, kInk),
                rect(10, 15, 22, 18, kInk), rect(10, 21, 18, 24, kInk) });
    case 16:
        return onBackdrop(size,
            { rect(3, 2, 13, 14, kInk), rect(4, 3, 12, 13, kTape), rect(5, 5, 11, 7, kInk),
                rect(5, 9, 9, 11, kInk) });
    default:
        qFatal("no Pagrando drawing for %d px", size);
    }
}

// Smooth: full colours, antialiased, for the 32-bit images and the PNGs. Hard: full colours
// without antialiasing, for the 256-colour images. HardVga: the shapes' VGA colours without
// antialiasing, for the 16-colour images. Hard edges leave every pixel exactly one of the
// picture's colours, so quantising to a palette adds no stray colours at the edges.
enum class Style { Smooth, Hard, HardVga };

QImage render(const Picture &picture, int size, Style style)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, style == Style::Smooth);
    painter.setPen(Qt::NoPen);
    for (const Shape &shape : picture) {
        painter.setBrush(
            QColor::fromRgb(style == Style::HardVga ? shape.paint.vga : shape.paint.full));
        if (!shape.points.empty())
            painter.drawPolygon(shape.points.data(), int(shape.points.size()));
        else if (shape.radius > 0)
            painter.drawRoundedRect(shape.box, shape.radius, shape.radius);
        else
            painter.drawRect(shape.box);
    }
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

using Palette = std::vector<QRgb>;

// The standard 16 colours of a VGA display, in their Windows order.
Palette vgaPalette()
{
    return {
        qRgb(0, 0, 0), qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(128, 128, 0), // black to olive
        qRgb(0, 0, 128), qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192), // to silver
        qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0), // grey to yellow
        qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255), // to white
    };
}

// 256 colours: the 16 VGA ones, a 6x6x6 colour cube, the shape colours of the pictures (so the
// 256-colour images carry them exactly), and a ramp of greys to fill the rest.
Palette palette256()
{
    Palette palette = vgaPalette();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back(qRgb(r * 51, g * 51, b * 51));
    for (const Paint &paint : { kWindow, kTape, kFrame, kInk })
        palette.push_back(paint.full);
    const int greys = 256 - int(palette.size());
    for (int i = 1; i <= greys; ++i) {
        const int level = i * 255 / (greys + 1);
        palette.push_back(qRgb(level, level, level));
    }
    return palette;
}

// Nearest palette entry by plain RGB distance; the first one wins a tie.
int nearestIndex(const Palette &palette, QRgb colour)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < int(palette.size()); ++i) {
        const int dr = qRed(colour) - qRed(palette[i]);
        const int dg = qGreen(colour) - qGreen(palette[i]);
        const int db = qBlue(colour) - qBlue(palette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void put8(QByteArray &out, unsigned value)
{
    out.append(char(value & 0xFF));
}

void put16(QByteArray &out, unsigned value)
{
    put8(out, value);
    put8(out, value >> 8);
}

void put32(QByteArray &out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Rows of BMP bitmaps are padded to a multiple of four bytes.
int rowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

bool isTransparent(QRgb pixel)
{
    return qAlpha(pixel) < 128;
}

// One icon image as Windows stores it: a BITMAPINFOHEADER of twice the height, the palette,
// the colour (XOR) bitmap and the 1-bit transparency (AND) mask, both bottom-up.
// Transparent pixels get palette index 0, black, so the XOR step leaves the screen as it is.
QByteArray iconDib(const QImage &image, int bitsPerPixel, const Palette &palette)
{
    const int width = image.width();
    const int height = image.height();
    const int xorStride = rowBytes(width, bitsPerPixel);
    const int andStride = rowBytes(width, 1);

    QByteArray out;
    put32(out, 40); // header size
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(2 * height)); // colour bitmap and mask stacked
    put16(out, 1); // planes
    put16(out, unsigned(bitsPerPixel));
    put32(out, 0); // no compression
    put32(out, std::uint32_t((xorStride + andStride) * height));
    put32(out, 0); // horizontal resolution
    put32(out, 0); // vertical resolution
    put32(out, 0); // colours used: all of the palette
    put32(out, 0); // important colours: all

    for (const QRgb colour : palette) {
        put8(out, unsigned(qBlue(colour)));
        put8(out, unsigned(qGreen(colour)));
        put8(out, unsigned(qRed(colour)));
        put8(out, 0);
    }

    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(xorStride, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (bitsPerPixel == 32) {
                row[4 * x] = char(qBlue(pixel));
                row[4 * x + 1] = char(qGreen(pixel));
                row[4 * x + 2] = char(qRed(pixel));
                row[4 * x + 3] = char(qAlpha(pixel));
                continue;
            }
            const int index = isTransparent(pixel) ? 0 : nearestIndex(palette, pixel);
            if (bitsPerPixel == 8)
                row[x] = char(index);
            else // 4 bits: the left pixel in the high nibble
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }

    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(andStride, '\0');
        for (int x = 0; x < width; ++x) {
            if (isTransparent(image.pixel(x, y)))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

struct IconImage
{
    int size;
    int bitsPerPixel;
    QByteArray dib;
};

// ICONDIR, one ICONDIRENTRY per image, then the images in the same order.
QByteArray icoFile(const std::vector<IconImage> &images)
{
    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 1); // type: icon
    put16(out, unsigned(images.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    for (const IconImage &image : images) {
        put8(out, unsigned(image.size % 256)); // 0 would mean 256
        put8(out, unsigned(image.size % 256));
        put8(out, image.bitsPerPixel == 4 ? 16 : 0); // palette size, 0 when 256 or none
        put8(out, 0); // reserved
        put16(out, 1); // planes
        put16(out, unsigned(image.bitsPerPixel));
        put32(out, std::uint32_t(image.dib.size()));
        put32(out, offset);
        offset += std::uint32_t(image.dib.size());
    }
    for (const IconImage &image : images)
        out.append(image.dib);
    return out;
}

QString svgNumber(qreal value)
{
    return QString::number(value, 'g', 6);
}

QString svgColour(QRgb colour)
{
    return QColor::fromRgb(colour).name(QColor::HexRgb);
}

// The 48 px drawing as SVG, shape for shape, scalable to any size.
QByteArray svgFile(const Picture &picture, int size)
{
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                 "height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
                      .arg(size);
    for (const Shape &shape : picture) {
        if (!shape.points.empty()) {
            QStringList points;
            for (const QPointF &point : shape.points)
                points.append(svgNumber(point.x()) + QLatin1Char(',') + svgNumber(point.y()));
            svg += QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"/>\n")
                       .arg(points.join(QLatin1Char(' ')), svgColour(shape.paint.full));
            continue;
        }
        QString radius;
        if (shape.radius > 0)
            radius = QStringLiteral(" rx=\"%1\"").arg(svgNumber(shape.radius));
        svg += QStringLiteral(
            "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"%5 fill=\"%6\"/>\n")
                   .arg(svgNumber(shape.box.x()), svgNumber(shape.box.y()),
                       svgNumber(shape.box.width()), svgNumber(shape.box.height()), radius,
                       svgColour(shape.paint.full));
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

// Replaces the file at `path` with what `write` writes into it, whole or not at all.
bool saveFile(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit()) {
        std::fprintf(stderr, "iconmaker: cannot write %s: %s\n", qPrintable(path),
            qPrintable(file.errorString()));
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    return saveFile(path, [&data](QIODevice &file) { return file.write(data) == data.size(); });
}

bool writePng(const QString &path, const QImage &image)
{
    return saveFile(path, [&image](QIODevice &file) { return image.save(&file, "PNG"); });
}

struct IconSet
{
    const char *name;
    Picture (*draw)(int size);
    std::vector<std::pair<int, int>> icoImages; // size and bits per pixel, in file order
};

const std::vector<IconSet> &iconSets()
{
    static const std::vector<IconSet> sets {
        { "marquo", marquoPicture,
            { { 48, 4 }, { 48, 8 }, { 48, 32 }, { 32, 4 }, { 32, 8 }, { 32, 32 }, { 16, 4 },
                { 16, 8 }, { 16, 32 } } },
        { "pagrando", pagrandoPicture, { { 32, 4 } } },
    };
    return sets;
}

constexpr std::array<int, 3> kPngSizes { 16, 32, 48 };

int run(const IconSet &set, const QString &icoPath, const QString &pngDir)
{
    const Palette vga = vgaPalette();
    const Palette colours256 = palette256();

    std::vector<IconImage> images;
    for (const auto &[size, bits] : set.icoImages) {
        const Style style = bits == 4 ? Style::HardVga : bits == 8 ? Style::Hard : Style::Smooth;
        const Palette palette = bits == 4 ? vga : bits == 8 ? colours256 : Palette();
        images.push_back(
            { size, bits, iconDib(render(set.draw(size), size, style), bits, palette) });
    }

    for (const QString &dir : { QFileInfo(icoPath).absolutePath(), pngDir }) {
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "iconmaker: cannot create the folder %s\n", qPrintable(dir));
            return 1;
        }
    }
    if (!writeFile(icoPath, icoFile(images)))
        return 1;

    const QString stem = QDir(pngDir).filePath(QLatin1String(set.name));
    for (const int size : kPngSizes) {
        const QString path
            = stem + QLatin1Char('-') + QString::number(size) + QStringLiteral(".png");
        if (!writePng(path, render(set.draw(size), size, Style::Smooth)))
            return 1;
    }
    const int svgSize = kPngSizes.back();
    return writeFile(stem + QStringLiteral(".svg"), svgFile(set.draw(svgSize), svgSize)) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4) {
        const QString name = QString::fromLocal8Bit(argv[1]);
        for (const IconSet &set : iconSets()) {
            if (name == QLatin1String(set.name))
                return run(set, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        }
    }
    std::fprintf(stderr, "usage: iconmaker marquo|pagrando OUT.ico PNG_DIR\n");
    return 2;
}

/*
 * Paints the program's pictures with QPainter: a slate-blue gridded background, translucent
 * envelope curves and a keyboard strip. It also stores pictures in a small raw format and reads
 * them back. The splash and icon readers look up a resource by name and parse its header and
 * pixels. When the resource is missing or malformed, they paint the same picture instead.
 * PictureBytes writes the tag, the little-endian width and height, and premultiplied RGBA rows;
 * PictureFromBytes checks each of these before it builds a pixmap.
 */
#include "app/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResource>
#include <cstring>

namespace {

// Draws 21 equal white keys across r, then the black keys over the boundaries between them. Each
// black key is 0.6 of a white key wide, centred on the boundary, and 60% of the strip's height.
void PaintKeyboard(QPainter& p, const QRectF& r) {
    const int whites = 21;
    const double w = r.width() / whites;
    p.setPen(QPen(QColor(0x4A, 0x58, 0x70), 1));
    p.setBrush(QColor(0xF4, 0xF6, 0xFA));
    for (int i = 0; i < whites; ++i) p.drawRect(QRectF(r.left() + i * w, r.top(), w, r.height()));
    p.setBrush(QColor(0x1F, 0x27, 0x36));
    p.setPen(Qt::NoPen);
    // With 21 white keys there are 20 boundaries; i%7 is 2 or 6 at i = 2, 6, 9, 13 and 16, so 15
    // black keys are drawn.
    for (int i = 0; i < whites - 1; ++i) {
        const int inOctave = i % 7;
        if (inOctave == 2 || inOctave == 6) continue;  // no black key after E and B
        p.drawRect(QRectF(r.left() + (i + 1) * w - w * 0.3, r.top(), w * 0.6, r.height() * 0.6));
    }
}

// One envelope shape across rect: attack, decay, sustain plateau, release.
QPainterPath Envelope(const QRectF& r, double a, double d, double s, double plateau) {
    // Starts at the bottom left, rises to the top at a of the width, falls to sustain height s by
    // a+d, runs flat for plateau, then drops to the bottom right. For the shape 0.10, 0.18, 0.55,
    // 0.40, the corners fall at 10%, 28% (55% high) and 68% of the width.
    QPainterPath path;
    const double x0 = r.left(), y0 = r.bottom(), w = r.width(), h = r.height();
    path.moveTo(x0, y0);
    path.lineTo(x0 + a * w, r.top());
    path.lineTo(x0 + (a + d) * w, y0 - s * h);
    path.lineTo(x0 + (a + d + plateau) * w, y0 - s * h);
    path.lineTo(r.right(), y0);
    return path;
}

void PaintCurves(QPainter& p, const QRectF& r) {
    struct Shape {
        double a, d, s, plateau;
        QColor color;
    };
    const Shape shapes[] = {
        {0.10, 0.18, 0.55, 0.40, QColor(0xB8, 0xD4, 0xFF)},
        {0.22, 0.20, 0.35, 0.30, QColor(0xFF, 0xD2, 0x8A)},
        {0.04, 0.30, 0.70, 0.25, QColor(0x9F, 0xE8, 0xC8)},
    };
    for (const Shape& s : shapes) {
        const QPainterPath line = Envelope(r, s.a, s.d, s.s, s.plateau);
        // Closing the copy joins the end back to the start along the bottom edge, which gives the
        // filled area under the curve; the open line is kept for the outline.
        QPainterPath area = line;
        area.closeSubpath();
        QColor fill = s.color;
        // 70 of 255: the fill stays translucent, so all three shapes show through one another.
        fill.setAlpha(70);
        p.fillPath(area, fill);
        p.setPen(QPen(s.color, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
    }
}

void PaintBackground(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(0x33, 0x47, 0x66));
    g.setColorAt(1.0, QColor(0x7F, 0x97, 0xBC));
    p.fillRect(r, g);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // The step is a fraction of the size, so there are 16 vertical and 8 horizontal faint lines at
    // any picture size, starting on the left and top edges.
    for (double x = r.left(); x < r.right(); x += r.width() / 16)
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    for (double y = r.top(); y < r.bottom(); y += r.height() / 8)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}

}  // namespace

QPixmap DrawSplashPicture(const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    PaintBackground(p, all);
    // The keyboard takes the bottom 22% of the height. The curves span 10% to 72% of the height
    // (0.10 + 1 − 0.22 − 0.16), which leaves a gap above the keys. At 409×241 the keys are about
    // 53 pixels high and the curve area is about 149 pixels high.
    const double keys = size.height() * 0.22;
    PaintCurves(p, QRectF(size.width() * 0.05, size.height() * 0.10, size.width() * 0.90,
                          size.height() - keys - size.height() * 0.16));
    PaintKeyboard(p, QRectF(0, size.height() - keys, size.width(), keys));
    return pm;
}

QPixmap DrawProgramIcon(int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel, so the 1.5-pixel outline drawn last is not cut off at the pixmap edge.
    const QRectF r(1, 1, side - 2, side - 2);
    QPainterPath rounded;
    // At side 96 the corner radius is about 17.3 and the keyboard is about 23 pixels high.
    rounded.addRoundedRect(r, side * 0.18, side * 0.18);
    p.setClipPath(rounded);
    PaintBackground(p, r);
    const double keys = side * 0.24;
    PaintKeyboard(p, QRectF(r.left(), r.bottom() - keys, r.width(), keys));
    const QRectF curve(side * 0.12, side * 0.14, side * 0.76, side * 0.50);
    const QPainterPath line = Envelope(curve, 0.15, 0.25, 0.55, 0.30);
    QPainterPath area = line;
    area.closeSubpath();
    p.fillPath(area, QColor(255, 255, 255, 70));
    p.setPen(QPen(Qt::white, side / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    // Clipping is turned off before the outline, so its outer half is not clipped away by the same
    // rounded path.
    p.setClipping(false);
    p.setPen(QPen(QColor(0x24, 0x31, 0x47), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded);
    return pm;
}

QString SplashPictureFile() {
    return QStringLiteral(":/artwork/splash.pixels");
}

QString ProgramIconFile(int side) {
    return QStringLiteral(":/artwork/icon-%1.pixels").arg(side);
}

namespace {

// A picture file: this tag, the width and the height (little-endian 32 bits each), then the
// rows of premultiplied RGBA bytes, top to bottom.
constexpr char PixelsTag[8] = {'T', 'L', 'V', 'P', 'I', 'X', '0', '1'};
// The 8-byte tag, then 4 bytes of width and 4 of height.
constexpr int PixelsHeader = 16;

quint32 ReadLe32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // The lowest byte comes first; the bytes are read as unsigned so that no sign bits spread into
    // the higher bytes.
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

void WriteLe32(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8) out.append(char((value >> shift) & 0xFF));
}

}  // namespace

QByteArray PictureBytes(const QPixmap& picture) {
    // Converted to one fixed 4-bytes-per-pixel layout, whatever format the pixmap held.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QByteArray out(PixelsTag, sizeof PixelsTag);
    WriteLe32(out, quint32(image.width()));
    WriteLe32(out, quint32(image.height()));
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    return out;
}

QPixmap PictureFromBytes(const QByteArray& bytes) {
    // A short buffer or a wrong tag gives a null pixmap, so callers need only test isNull().
    if (bytes.size() < PixelsHeader || !bytes.startsWith(QByteArray(PixelsTag, sizeof PixelsTag)))
        return QPixmap();
    const quint32 width = ReadLe32(bytes.constData() + 8);
    const quint32 height = ReadLe32(bytes.constData() + 12);
    // The 4096 bounds are checked first, so the product is at most 4096×4096×4 = 67,108,864 and is
    // computed in qsizetype. Any size other than the exact payload, larger or smaller, is
    // rejected.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        qsizetype(width) * height * 4 != bytes.size() - PixelsHeader)
        return QPixmap();
    QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    const char* row = bytes.constData() + PixelsHeader;
    // Copied row by row, because QImage addresses each scan line on its own.
    for (int y = 0; y < image.height(); ++y, row += width * 4)
        std::memcpy(image.scanLine(y), row, width * 4);
    return QPixmap::fromImage(std::move(image));
}

QPixmap ReadPicture(const QString& file) {
    // Uncompressed in the resources: no decoder runs before the splash can show.
    const QResource resource(file);
    // A resource that does not exist gives empty bytes, which PictureFromBytes turns into a null
    // pixmap.
    return PictureFromBytes(resource.isValid() ? resource.uncompressedData() : QByteArray());
}

QPixmap SplashPicture() {
    QPixmap pm = ReadPicture(SplashPictureFile());
    // Falls back to painting at the default 409×241.
    return pm.isNull() ? DrawSplashPicture() : pm;
}

QPixmap ProgramIcon(int side) {
    QPixmap pm = ReadPicture(ProgramIconFile(side));
    // A side with no stored file, or a corrupt one, is painted at that side.
    return pm.isNull() ? DrawProgramIcon(side) : pm;
}

QIcon ProgramWindowIcon() {
    QIcon icon;
    // One pixmap for each of the four sides, so the platform can pick the nearest size.
    for (int side : ProgramIconSides) icon.addPixmap(ProgramIcon(side));
    return icon;
}

/*
 * Turns provider ids into painted images. requestImage splits an id into a kind and a query, reads
 * numbers and hex colours, derives a scale from the requested width, and calls one paint function.
 * Each paint function checks its sizes through pixelSize and kMaxSide and returns a null image on
 * bad input, which the provider reports as size 0×0. Shadows are computed per pixel from a
 * rounded-box signed distance and an erfc falloff; the other kinds are drawn with QPainter.
 */
#include "ui/theme/painted_images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QRadialGradient>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace tavro::ui {
namespace {

// Bounds each side in device pixels through pixelSize, and also blur, spread and dash width in
// logical units.
constexpr int kMaxSide = 4096; // refuses absurd requests instead of allocating them

// Only 6 or 8 hex digits are accepted: "ff8800" gets alpha ff added, and "80ff8800" is read as
// AARRGGBB. Any other length or non-hex text gives an invalid QColor, which every paint function
// rejects.
QColor hexColour(const QString& text) {
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok) return {};
    if (text.size() == 6) return QColor::fromRgb(0xff000000u | value);
    if (text.size() == 8) return QColor::fromRgba(value);
    return {};
}

// Signed distance from `p` to a rounded rectangle centred at the origin with
// half extents `half` and corner radius `radius` (negative inside).
qreal roundedBoxDistance(QPointF p, QSizeF half, qreal radius) {
    // q is how far p lies beyond the box shrunk by the radius. With half 50×30, radius 8 and
    // p=(60,0): qx=18, qy=-22, outside=18, so the distance is 18+0-8=10, which is 10 beyond the
    // right edge.
    const qreal qx = std::abs(p.x()) - half.width() + radius;
    const qreal qy = std::abs(p.y()) - half.height() + radius;
    const qreal outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// The picture size for a drawing of w×h device pixels; empty when either
// side is not a number, not positive or larger than kMaxSide.
QSize pixelSize(qreal w, qreal h) {
    // Sides are rounded up, so 160.2 gives 161; NaN, zero, negative values and values over
    // kMaxSide all give an empty size.
    auto usable = [](qreal v) { return std::isfinite(v) && v > 0 && v <= kMaxSide; };
    if (!usable(w) || !usable(h)) return {};
    return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
}

} // namespace

QImage paintShadow(QSizeF box, qreal radius, qreal blur, qreal spread, QColor color, qreal scale) {
    if (!(box.width() > 0 && box.height() > 0 && blur >= 0 && scale > 0 && blur <= kMaxSide &&
          std::abs(spread) <= kMaxSide))
        return {};
    // With blur 20 and spread 0 the margin is 30, so a 100×60 box at scale 1 gets a 160×120
    // canvas.
    const qreal margin = spread + 1.5 * blur;
    const QSize pixels =
        pixelSize((box.width() + 2 * margin) * scale, (box.height() + 2 * margin) * scale);
    if (pixels.isEmpty() || !color.isValid()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // The shape is the box grown by the spread; blurring it with a Gaussian
    // of deviation blur / 2 gives, at signed distance d from its edge,
    // coverage erfc(d / (sigma·√2)) / 2 (exact along straight edges, close at
    // the corners).
    const QSizeF half((box.width() / 2 + spread) * scale, (box.height() / 2 + spread) * scale);
    // The radius is capped at half the shorter side, and a negative spread that would take it
    // below zero gives square corners.
    const qreal cornerRadius =
        std::clamp((radius + spread) * scale, 0.0, std::min(half.width(), half.height()));
    // The floor keeps the division by sigma finite when blur is 0, which gives an almost hard
    // edge.
    const qreal sigma = std::max(blur * scale / 2, 0.01);
    const QPointF centre(pixels.width() / 2.0, pixels.height() / 2.0);
    const qreal alpha = color.alphaF();
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // Pixel centres, measured from the canvas centre so that they match the origin-centred
            // distance.
            const QPointF p(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            const qreal d = roundedBoxDistance(p, half, cornerRadius);
            // d=0 gives coverage 0.5, so with alpha 128 the box edge gets about 64; d far outside
            // tends to 0 and far inside to 1.
            const qreal coverage = 0.5 * std::erfc(d / (sigma * M_SQRT2));
            const int a = static_cast<int>(std::lround(alpha * coverage * 255));
            // The image format is premultiplied, so the channels are scaled by a before they are
            // stored.
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), a));
        }
    }
    return image;
}

QImage paintGradientBox(QSizeF box, qreal radius, QColor from, QColor to, qreal scale) {
    if (!(box.width() > 0 && box.height() > 0 && scale > 0)) return {};
    const QSize pixels = pixelSize(box.width() * scale, box.height() * scale);
    if (pixels.isEmpty() || !from.isValid() || !to.isValid()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(0, 0, pixels.width(), pixels.height());
    // At 135° the far corners take the end colours: the gradient line runs
    // through the centre and reaches (w + h) / 4 to either side along the
    // diagonal direction (1, 1) / √2.
    const qreal halfLine = (rect.width() + rect.height()) / 4;
    const qreal step = halfLine / M_SQRT2;
    QLinearGradient gradient(rect.center() - QPointF(step, step),
                             rect.center() + QPointF(step, step));
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect, radius * scale, radius * scale);
    return image;
}

QImage paintGlow(QSize pixels, QColor color, qreal fade) {
    // The size comes straight in device pixels with no scale, and pixelSize only validates it.
    if (pixelSize(pixels.width(), pixels.height()).isEmpty() || !color.isValid()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A circle gradient in a unit square, stretched to the picture's ellipse.
    painter.scale(pixels.width(), pixels.height());
    QRadialGradient gradient(QPointF(0.5, 0.5), 0.5);
    QColor clear = color;
    clear.setAlpha(0);
    gradient.setColorAt(0, color);
    // fade is clamped to [0.01, 1]. With 0.7 on a 100-wide picture the colour is clear 35 px from
    // the centre, so x=86 is already transparent.
    gradient.setColorAt(std::clamp(fade, 0.01, 1.0), clear);
    gradient.setColorAt(1, clear);
    painter.fillRect(QRectF(0, 0, 1, 1), gradient);
    return image;
}

QImage paintRing(qreal diameter, qreal width, QColor color, QColor arc, qreal scale) {
    if (!(diameter > 0 && width > 0 && scale > 0)) return {};
    // pixelSize gives 0×0 for a bad diameter, so side 0 marks a rejected request.
    const int side = pixelSize(diameter * scale, diameter * scale).width();
    if (side == 0 || !color.isValid() || !arc.isValid()) return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = width * scale;
    // The pen is centred on the path, so the rect is inset by half a line; diameter 20 with width
    // 2 gives a circle from 1 to 19.
    const QRectF circle(line / 2, line / 2, side - line, side - line);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, line));
    painter.drawEllipse(circle);
    // Qt's angles run counter-clockwise from 3 o'clock in 1/16 degree.
    painter.setPen(QPen(arc, line, Qt::SolidLine, Qt::FlatCap));
    // Starts at 45° and sweeps 90° counter-clockwise, from upper right to upper left, which is the
    // top quarter.
    painter.drawArc(circle, 45 * 16, 90 * 16);
    return image;
}

PaintedImageProvider::PaintedImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage paintDashedBox(QSizeF box, qreal radius, qreal width, QColor color, qreal scale) {
    const QSize pixels = pixelSize(box.width() * scale, box.height() * scale);
    if (pixels.isEmpty() || !color.isValid() || !(width > 0) || width > kMaxSide) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width * scale);
    // Qt reads dash patterns in pen widths: 2 widths drawn, 1.5 left blank.
    pen.setDashPattern({2, 1.5}); // in pen widths
    painter.setPen(pen);
    const qreal inset = width * scale / 2; // the line lies inside the box
    const QRectF rect =
        QRectF(QPointF(0, 0), QSizeF(pixels)).adjusted(inset, inset, -inset, -inset);
    // The radius is taken to the line's centre, so the outer edge keeps radius × scale; it is
    // capped at half the inset rect's shorter side.
    const qreal r =
        std::clamp(radius * scale - inset, 0.0, std::min(rect.width(), rect.height()) / 2);
    painter.drawRoundedRect(rect, r, r);
    return image;
}

// An id with an unknown kind matches no branch and leaves the image null.
QImage PaintedImageProvider::requestImage(const QString& id, QSize* size,
                                          const QSize& requestedSize) {
    const int mark = id.indexOf(u'?');
    const QString kind = id.left(mark);
    // Without "?", left(-1) makes the whole id the kind and the query is empty.
    const QUrlQuery query(mark < 0 ? QString() : id.mid(mark + 1));
    auto number = [&query](const char* name) {
        // A missing or non-numeric value reads as 0, which the paint functions reject wherever it
        // is a size.
        return query.queryItemValue(QString::fromLatin1(name)).toDouble();
    };
    QImage image;
    if (kind == u"dashed") {
        const QSizeF box(number("w"), number("h"));
        // The scale is the requested width over the logical width: a 30-wide box requested at 60
        // draws at scale 2.
        const qreal scale = requestedSize.width() > 0 && box.width() > 0
                                ? requestedSize.width() / box.width()
                                : 1.0;
        image = paintDashedBox(box, number("r"), number("width"),
                               hexColour(query.queryItemValue(QStringLiteral("color"))), scale);
    } else if (kind == u"shadow" || kind == u"gradient") {
        const QSizeF box(number("w"), number("h"));
        if (kind == u"shadow") {
            const qreal blur = number("blur");
            const qreal spread = number("spread");
            // The shadow canvas is wider than the box, so the scale divides by the box plus both
            // margins: w 100 and blur 20 requested at 320 gives 320/160 = 2.
            const qreal logicalWidth = box.width() + 2 * (spread + 1.5 * blur);
            const qreal scale = requestedSize.width() > 0 && logicalWidth > 0
                                    ? requestedSize.width() / logicalWidth
                                    : 1.0;
            image = paintShadow(box, number("r"), blur, spread,
                                hexColour(query.queryItemValue(QStringLiteral("color"))), scale);
        } else {
            const qreal scale = requestedSize.width() > 0 && box.width() > 0
                                    ? requestedSize.width() / box.width()
                                    : 1.0;
            image = paintGradientBox(box, number("r"),
                                     hexColour(query.queryItemValue(QStringLiteral("from"))),
                                     hexColour(query.queryItemValue(QStringLiteral("to"))), scale);
        }
    } else if (kind == u"glow") {
        // Without a valid requested size the glow is drawn at 64×64.
        const QSize pixels = requestedSize.isValid() ? requestedSize : QSize(64, 64);
        image = paintGlow(pixels, hexColour(query.queryItemValue(QStringLiteral("color"))),
                          number("fade"));
    } else if (kind == u"ring") {
        const qreal diameter = number("d");
        const qreal scale =
            requestedSize.width() > 0 && diameter > 0 ? requestedSize.width() / diameter : 1.0;
        image = paintRing(diameter, number("width"),
                          hexColour(query.queryItemValue(QStringLiteral("color"))),
                          hexColour(query.queryItemValue(QStringLiteral("arc"))), scale);
    }
    // The size is set even for a null image, which gives 0×0.
    if (size) *size = image.size();
    return image;
}

// Only the first install on an engine registers a provider; the engine takes ownership of the one
// it is given.
void installPaintedImages(QQmlEngine& engine) {
    if (!engine.imageProvider(QStringLiteral("painted")))
        engine.addImageProvider(QStringLiteral("painted"), new PaintedImageProvider);
}

} // namespace tavro::ui

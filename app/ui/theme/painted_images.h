#pragma once
// Pictures the theme paints once on the CPU instead of running shader
// effects every frame: box shadows, the accent gradient and soft radial
// glows. QML asks for them by URL through the engine's "painted" provider:
//
//   image://painted/shadow?w=W&h=H&r=R&blur=B&spread=S&color=AARRGGBB
//       the shadow of a W×H box with corner radius R, as a box shadow with
//       that blur and spread casts it, on a canvas grown by the spread and
//       1.5 × the blur on every side (the shadow's offset is the caller's);
//   image://painted/gradient?w=W&h=H&r=R&from=AARRGGBB&to=AARRGGBB
//       a W×H box with corner radius R filled at 135° from `from` (top left)
//       to `to` (bottom right);
//   image://painted/glow?color=AARRGGBB&fade=F
//       an ellipse filling the picture, `color` at the centre fading to
//       transparent at F (0–1) of the radius; drawn small, meant to be
//       stretched;
//   image://painted/dashed?w=W&h=H&r=R&width=L&color=AARRGGBB
//       the dashed outline, L wide, inside a W×H box with corner radius R;
//   image://painted/ring?d=D&width=W&color=AARRGGBB&arc=AARRGGBB
//       a ring of diameter D and line width W in `color`, its top quarter
//       (from 10:30 to 1:30 on a clock) in `arc`.
//
// Colours are hexadecimal without "#": RRGGBB or AARRGGBB. The requested
// size (an Image's sourceSize times the screen's pixel ratio) scales the
// drawing so it stays sharp.
#include <QQuickImageProvider>

class QQmlEngine;

namespace tavro::ui {

class PaintedImageProvider : public QQuickImageProvider {
public:
    PaintedImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Registers the provider as "painted" unless the engine has one already.
void installPaintedImages(QQmlEngine& engine);

// The drawing functions behind the provider, in device pixels.
QImage paintShadow(QSizeF box, qreal radius, qreal blur, qreal spread, QColor color, qreal scale);
QImage paintGradientBox(QSizeF box, qreal radius, QColor from, QColor to, qreal scale);
QImage paintGlow(QSize pixels, QColor color, qreal fade);
QImage paintDashedBox(QSizeF box, qreal radius, qreal width, QColor color, qreal scale);
QImage paintRing(qreal diameter, qreal width, QColor color, QColor arc, qreal scale);

} // namespace tavro::ui

#pragma once

#include <QImage>
#include <QQuickItem>
#include <QVideoSink>

namespace tavro::ui {

// A video element: shows the frames that reach its sink (a TrackVideo
// attaches a track to it) as an ordinary texture, so the picture appears
// alike under the OpenGL and the software scene graph (a VideoOutput draws
// nothing under the latter). `fillMode` Fit shows the whole picture,
// letter-boxed; Crop fills the item and cuts what sticks out, around the
// centre.
//
//   VideoPicture { id: picture; fillMode: VideoPicture.Crop }
//   TrackVideo { track: model.videoTrack; sink: picture.videoSink }
class VideoPicture : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QVideoSink* videoSink READ videoSink CONSTANT)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    // The size of the picture shown now; empty without one.
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY frameSizeChanged)
    // The part of the item the picture covers.
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY pictureRectChanged)
public:
    enum FillMode { Fit, Crop };
    Q_ENUM(FillMode)

    explicit VideoPicture(QQuickItem* parent = nullptr);

    QVideoSink* videoSink() { return &sink_; }
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode mode);
    QSize frameSize() const { return picture_.size(); }
    QRectF pictureRect() const;

    // Where a picture of that size goes in a box of that size, and which part
    // of the picture shows there.
    static QRectF targetRect(QSizeF box, QSizeF picture, FillMode mode);
    static QRectF sourceRect(QSizeF box, QSizeF picture, FillMode mode);

signals:
    void fillModeChanged();
    void frameSizeChanged();
    void pictureRectChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& next, const QRectF& previous) override;

private:
    void show(const QVideoFrame& frame);

    QVideoSink sink_;
    FillMode fillMode_ = Fit;
    QImage picture_;
    bool newPicture_ = false;
};

} // namespace tavro::ui

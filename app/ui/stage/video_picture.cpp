/*
 * Turns frames arriving at the item's sink into an ordinary scene-graph texture. show copies each
 * frame into picture_, sets newPicture_ and schedules a repaint. updatePaintNode then uploads a
 * texture only when that flag is set, and places it with targetRect and sourceRect. A fill-mode
 * change or a resize only moves those rectangles, so the texture already uploaded is reused. The
 * node is deleted whenever there is no picture, no visible area or no window.
 */
#include "ui/stage/video_picture.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <memory>

namespace tavro::ui {

namespace {

// The picture's node with the texture it shows: a new picture's texture
// replaces the old one only once the image node no longer uses it.
struct PictureNode : QSGNode {
    // Linear filtering smooths the picture when it is scaled to the tile.
    explicit PictureNode(QSGImageNode* image)
        : image(image) {
        image->setFiltering(QSGTexture::Linear);
        appendChildNode(image);
    }
    void show(QSGTexture* next) {
        image->setTexture(next);
        texture.reset(next);
    }
    QSGImageNode* image; // a child, deleted with this node
    // The texture belongs to this struct and is deleted with it or on the next show, after the
    // image node has switched away from it.
    std::unique_ptr<QSGTexture> texture;
};

// The frame's pixels as an image of their own.
QImage pictureOf(QVideoFrame frame) {
    // An invalid frame gives a null image, and updatePaintNode then removes the node.
    if (!frame.isValid()) return {};
    const QImage::Format format =
        QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
    // Pixel formats with no QImage equivalent, such as planar YUV, need the frame's own conversion
    // instead of a raw copy.
    if (format == QImage::Format_Invalid) return frame.toImage(); // a conversion
    if (!frame.map(QVideoFrame::ReadOnly)) return {};
    // copy() takes the pixels out of the mapped buffer, which is no longer valid after unmap.
    QImage copy =
        QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), format).copy();
    frame.unmap();
    return copy;
}

} // namespace

VideoPicture::VideoPicture(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents);
    // Every frame a track pushes into the sink reaches show.
    connect(&sink_, &QVideoSink::videoFrameChanged, this, &VideoPicture::show);
}

void VideoPicture::setFillMode(FillMode mode) {
    if (fillMode_ == mode) return;
    fillMode_ = mode;
    update();
    emit fillModeChanged();
    // pictureRect depends on the fill mode, so it changes too.
    emit pictureRectChanged();
}

QRectF VideoPicture::pictureRect() const {
    return targetRect(size(), picture_.size(), fillMode_);
}

QRectF VideoPicture::targetRect(QSizeF box, QSizeF picture, FillMode mode) {
    // Empty sizes give an empty rectangle, which updatePaintNode treats as nothing to draw.
    if (picture.isEmpty() || box.isEmpty()) return {};
    if (mode == Crop) return QRectF(QPointF(), box);
    const QSizeF shown = picture.scaled(box, Qt::KeepAspectRatio);
    return QRectF(QPointF((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2),
                  shown);
}

QRectF VideoPicture::sourceRect(QSizeF box, QSizeF picture, FillMode mode) {
    if (picture.isEmpty() || box.isEmpty()) return {};
    if (mode == Fit) return QRectF(QPointF(), picture);
    // The box's shape, scaled to fit inside the picture: the largest part of the picture with the
    // box's proportions, centred.
    const QSizeF shown = box.scaled(picture, Qt::KeepAspectRatio);
    return QRectF(
        QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2),
        shown);
}

void VideoPicture::show(const QVideoFrame& frame) {
    // The old size is kept so that the size signals fire only on a real change.
    const QSize before = picture_.size();
    picture_ = pictureOf(frame);
    newPicture_ = true;
    update();
    if (picture_.size() != before) {
        emit frameSizeChanged();
        emit pictureRectChanged();
    }
}

void VideoPicture::geometryChange(const QRectF& next, const QRectF& previous) {
    QQuickItem::geometryChange(next, previous);
    if (next.size() != previous.size()) {
        update();
        emit pictureRectChanged();
    }
}

QSGNode* VideoPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    // old is null on the first call and after a call that returned null.
    auto* node = static_cast<PictureNode*>(old);
    const QRectF target = targetRect(size(), picture_.size(), fillMode_);
    // Textures come from the window, so nothing can be drawn before the item is in one.
    if (picture_.isNull() || target.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new PictureNode(window()->createImageNode());
        // A new node has no texture yet, even if the picture was uploaded to a node that was
        // deleted.
        newPicture_ = true;
    }
    if (newPicture_) {
        node->show(window()->createTextureFromImage(picture_));
        newPicture_ = false;
    }
    node->image->setRect(target);
    node->image->setSourceRect(sourceRect(size(), picture_.size(), fillMode_));
    return node;
}

} // namespace tavro::ui

/*
 * Builds video frames by copying RGBA pixels row by row into a newly allocated frame; images are
 * converted to RGBA first and take the same path.
 */
#include "voice/video_frames.h"

#include <QVideoFrameFormat>
#include <cstring>

namespace tavro::voice {

QVideoFrame rgbaVideoFrame(const uchar* pixels, QSize size, int stride) {
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_RGBA8888));
    if (!frame.map(QVideoFrame::WriteOnly)) return {};
    const int rowBytes = size.width() * 4;
    // Only width times 4 bytes are copied per row, so padding is skipped: 10 pixels copy 40 bytes
    // even with rows 48 bytes apart.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), pixels + y * stride, rowBytes);
    frame.unmap();
    return frame;
}

QVideoFrame imageVideoFrame(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    return rgbaVideoFrame(rgba.constBits(), rgba.size(), int(rgba.bytesPerLine()));
}

} // namespace tavro::voice

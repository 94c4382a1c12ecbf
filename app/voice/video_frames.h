#pragma once

#include <QImage>
#include <QVideoFrame>

namespace tavro::voice {

// A video frame holding a copy of RGBA pixels (4 bytes each, rows `stride`
// bytes apart).
QVideoFrame rgbaVideoFrame(const uchar* pixels, QSize size, int stride);
// The same from an image of any format.
QVideoFrame imageVideoFrame(const QImage& image);

} // namespace tavro::voice

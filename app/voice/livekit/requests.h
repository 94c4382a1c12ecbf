#pragma once

#include "livekit/ffi_protocol.pb.h"

#include <QImage>
#include <QString>

namespace tavro::voice::livekit::requests {

// The messages for local media, one place for what the core requires.

// An audio source for the microphone: 48 kHz, one channel, a queue of
// 200 ms, with the capture processing a browser applies by default.
::livekit::proto::FfiRequest microphoneSource();
// A video source for pictures of that size.
::livekit::proto::FfiRequest videoSource(QSize size);
// A track on a source: audio or video.
::livekit::proto::FfiRequest audioTrack(const char* name, quint64 sourceHandle);
::livekit::proto::FfiRequest videoTrack(const char* name, quint64 sourceHandle);
// 16-bit samples, one channel, 48 kHz; the core reads them until it reports
// the frame captured.
::livekit::proto::FfiRequest captureAudio(quint64 sourceHandle, const qint16* samples, int count);
// An RGBA picture; the core copies it during the call.
::livekit::proto::FfiRequest captureRgba(quint64 sourceHandle, const QImage& rgba,
                                         qint64 timestampUs);

} // namespace tavro::voice::livekit::requests

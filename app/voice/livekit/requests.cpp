/*
 * Builds the core library's request messages for publishing local media: sources, tracks on those
 * sources, and captured frames. Each function only fills a fresh FfiRequest and returns it;
 * sending it is up to the caller. The capture requests carry raw addresses of the caller's memory,
 * not the data itself, so the caller's samples or image must stay alive while the core reads them.
 */
#include "requests.h"

namespace tavro::voice::livekit::requests {

namespace lk = ::livekit::proto;

lk::FfiRequest microphoneSource() {
    lk::FfiRequest request;
    auto* source = request.mutable_new_audio_source();
    source->set_type(lk::AUDIO_SOURCE_NATIVE);
    source->mutable_options()->set_echo_cancellation(true);
    source->mutable_options()->set_noise_suppression(true);
    source->mutable_options()->set_auto_gain_control(true);
    // These two values match what captureAudio declares for every buffer, so captured frames have
    // the source's own format.
    source->set_sample_rate(48000);
    source->set_num_channels(1);
    source->set_queue_size_ms(200);
    return request;
}

lk::FfiRequest videoSource(QSize size) {
    lk::FfiRequest request;
    auto* source = request.mutable_new_video_source();
    // The resolution is only declared here; each captured picture states its own width, height and
    // stride.
    source->set_type(lk::VIDEO_SOURCE_NATIVE);
    source->mutable_resolution()->set_width(quint32(size.width()));
    source->mutable_resolution()->set_height(quint32(size.height()));
    return request;
}

lk::FfiRequest audioTrack(const char* name, quint64 sourceHandle) {
    lk::FfiRequest request;
    // The name is copied into the message, so a temporary string is enough.
    request.mutable_create_audio_track()->set_name(name);
    request.mutable_create_audio_track()->set_source_handle(sourceHandle);
    return request;
}

lk::FfiRequest videoTrack(const char* name, quint64 sourceHandle) {
    lk::FfiRequest request;
    request.mutable_create_video_track()->set_name(name);
    request.mutable_create_video_track()->set_source_handle(sourceHandle);
    return request;
}

// count is samples per channel, which with one channel is the total: 480 samples are 10 ms at 48
// kHz.
lk::FfiRequest captureAudio(quint64 sourceHandle, const qint16* samples, int count) {
    lk::FfiRequest request;
    auto* capture = request.mutable_capture_audio_frame();
    capture->set_source_handle(sourceHandle);
    auto* buffer = capture->mutable_buffer();
    // The buffer's address is passed as an integer for the core to read directly.
    buffer->set_data_ptr(reinterpret_cast<quint64>(samples));
    buffer->set_num_channels(1);
    buffer->set_sample_rate(48000);
    buffer->set_samples_per_channel(quint32(count));
    return request;
}

lk::FfiRequest captureRgba(quint64 sourceHandle, const QImage& rgba, qint64 timestampUs) {
    lk::FfiRequest request;
    auto* capture = request.mutable_capture_video_frame();
    capture->set_source_handle(sourceHandle);
    capture->set_timestamp_us(timestampUs);
    capture->set_rotation(lk::VIDEO_ROTATION_0);
    auto* buffer = capture->mutable_buffer();
    buffer->set_type(lk::RGBA);
    buffer->set_width(quint32(rgba.width()));
    buffer->set_height(quint32(rgba.height()));
    buffer->set_data_ptr(reinterpret_cast<quint64>(rgba.constBits()));
    // Taken from bytesPerLine so padded rows are described correctly; a 1920-pixel-wide RGBA image
    // has at least 7680 bytes per row.
    buffer->set_stride(quint32(rgba.bytesPerLine()));
    return request;
}

} // namespace tavro::voice::livekit::requests

/*
 * Plays a LiveKit track's mono 16-bit PCM on the default output. The audio sink is opened on the
 * first chunk and again whenever the sample rate changes. Muting sets the sink's volume to zero
 * instead of stopping it.
 */
#include "audio_playback.h"

#include "livekit_track.h"

#include <QMediaDevices>

namespace tavro::voice::livekit {

AudioPlayback::AudioPlayback(LiveKitTrack* track, QObject* parent)
    : PlaybackElement(track, parent) {
    // Kept so that unbind() cuts only the PCM feed and leaves the mute connection in place.
    binding_ = connect(track, &LiveKitTrack::pcm, this, &AudioPlayback::play);
    connect(this, &PlaybackElement::mutedChanged, this, [this](bool muted) {
        if (sink_) sink_->setVolume(muted ? 0.0 : 1.0);
    });
}

AudioPlayback::~AudioPlayback() {
    if (sink_) sink_->stop();
}

void AudioPlayback::unbind() {
    disconnect(binding_);
}

void AudioPlayback::play(const QByteArray& samples, int sampleRate) {
    // A new sink is made only when none exists or the rate differs, for example 48000 then 16000.
    // Without an output device the chunk is dropped, and the next chunk tries again.
    if (!sink_ || sampleRate != sampleRate_) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (sink_) sink_->stop();
        sink_ = std::make_unique<QAudioSink>(device, format);
        // sampleRate / 5 samples last 200 ms, at 2 bytes per Int16 sample: 48000 Hz gives 19200
        // bytes.
        sink_->setBufferSize(sampleRate / 5 * 2); // 200 ms
        // A new sink takes the current mute state, since mutedChanged fires only on changes.
        sink_->setVolume(muted() ? 0.0 : 1.0);
        sampleRate_ = sampleRate;
        output_ = sink_->start();
    }
    if (output_) output_->write(samples);
}

} // namespace tavro::voice::livekit

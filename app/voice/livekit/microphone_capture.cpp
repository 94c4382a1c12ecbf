/*
 * Opens the system's default audio input as 48 kHz, one-channel, 16-bit samples and cuts what it
 * delivers into blocks of fixed size. start checks the device and the format before creating the
 * QAudioSource. Each readyRead then appends to a pending buffer; read emits the whole blocks in it
 * and keeps the remainder for the next call.
 */
#include "microphone_capture.h"

#include <QMediaDevices>

namespace tavro::voice::livekit {

MicrophoneCapture::MicrophoneCapture(QObject* parent)
    : QObject(parent) {}

MicrophoneCapture::~MicrophoneCapture() {
    // source_ exists only when start got as far as creating it.
    if (source_) source_->stop();
}

MediaResult MicrophoneCapture::start() {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return MediaResult::failure(QStringLiteral("No microphone was found"));
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // No other format is tried; an input that cannot record this one fails start.
    if (!device.isFormatSupported(format))
        return MediaResult::failure(QStringLiteral("The microphone cannot record 48 kHz audio"));
    source_ = std::make_unique<QAudioSource>(device, format);
    input_ = source_->start();
    if (!input_ || source_->error() != QAudio::NoError)
        return MediaResult::failure(QStringLiteral("The microphone cannot be opened"));
    // Connected only after the device opened, so read never runs with input_ null.
    connect(input_, &QIODevice::readyRead, this, &MicrophoneCapture::read);
    return MediaResult::success();
}

void MicrophoneCapture::read() {
    pending_ += input_->readAll();
    // With blockSamples 480 this is 960 bytes; 2000 pending bytes give two blocks (1920 bytes),
    // and the other 80 wait for the next read.
    constexpr qsizetype blockBytes = blockSamples * 2;
    qsizetype at = 0;
    for (; pending_.size() - at >= blockBytes; at += blockBytes)
        emit block(pending_.mid(at, blockBytes));
    pending_.remove(0, at);
}

} // namespace tavro::voice::livekit

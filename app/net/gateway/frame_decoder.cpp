/*
 * Parses each frame either at once or on a worker thread that starts with the first large frame.
 * pending_ counts frames still on the worker. Once one is queued, every later frame follows it
 * through the same queue and back, so delivery keeps arrival order.
 */
#include "net/gateway/frame_decoder.h"

#include "net/gateway/ready_snapshot.h"

#include <QPointer>
#include <QThread>

namespace tavro::net {

FrameDecoder::FrameDecoder(Deliver deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)) {}

// The worker is stopped and joined before its context object is deleted, so no queued read runs
// against a deleted context. The thread itself is a child of this object and is destroyed with it.
FrameDecoder::~FrameDecoder() {
    if (!worker_) return;
    worker_->quit();
    worker_->wait();
    delete workerContext_;
}

std::optional<GatewayMessage> FrameDecoder::read(const QString& frame) {
    auto message = GatewayMessage::fromFrame(frame);
    if (message && message->op == QLatin1String("READY"))
        message->ready = std::make_shared<const ReadySnapshot>(ReadySnapshot::fromJson(message->d));
    return message;
}

void FrameDecoder::decode(const QString& frame) {
    // For example, a 1 MB READY goes to the worker and sets pending_ to 1. A 200-character frame
    // right after it goes there too, since pending_ is not 0.
    if (pending_ == 0 && frame.size() <= inlineLimit) {
        if (auto message = GatewayMessage::fromFrame(frame)) deliver_(*message);
        return;
    }
    if (!worker_) {
        worker_ = new QThread(this);
        worker_->setObjectName(QStringLiteral("gateway frames"));
        workerContext_ = new QObject;
        workerContext_->moveToThread(worker_);
        worker_->start();
    }
    ++pending_;
    QPointer<FrameDecoder> self(this);
    QMetaObject::invokeMethod(workerContext_, [self, frame] {
        auto message = read(frame);
        // Back on the decoder's thread, in the order the frames came.
        if (self)
            QMetaObject::invokeMethod(self, [self, message] {
                if (self) self->delivered(message);
            }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void FrameDecoder::delivered(const std::optional<GatewayMessage>& message) {
    // The count drops before delivery, so deliver_ already sees this frame as done.
    --pending_;
    if (message) deliver_(*message);
}

} // namespace tavro::net

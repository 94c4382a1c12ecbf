#pragma once

#include "net/gateway/gateway_message.h"

#include <QObject>
#include <QString>

#include <functional>

class QThread;

namespace tavro::net {

// Turns gateway frames into messages and hands them on in the order they
// arrived. Small frames are read at once; a large frame (a READY of a big
// workspace runs to megabytes) is read on a worker thread, together with
// its records, so the interface thread never stalls on it; frames behind it
// wait their turn. Frames that are not JSON objects are dropped.
class FrameDecoder : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype inlineLimit = 64 * 1024; // characters

    using Deliver = std::function<void(const GatewayMessage&)>;
    explicit FrameDecoder(Deliver deliver, QObject* parent = nullptr);
    ~FrameDecoder() override;

    void decode(const QString& frame);
    // Frames handed to the worker and not yet delivered.
    int pending() const { return pending_; }

    // Reads a frame, with READY's records when it is one.
    static std::optional<GatewayMessage> read(const QString& frame);

private:
    void delivered(const std::optional<GatewayMessage>& message);

    Deliver deliver_;
    QThread* worker_ = nullptr; // started on the first large frame
    QObject* workerContext_ = nullptr;
    int pending_ = 0;
};

} // namespace tavro::net

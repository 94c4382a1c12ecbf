#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace tavro::net {

struct ReadySnapshot;

// One gateway message, the envelope of every frame in both directions.
struct GatewayMessage {
    QString op;    // upper case with underscores, such as "MESSAGE_CREATE"
    QJsonObject d; // the payload; always an object, {} when there is none
    // READY's payload already read into records, when the decoder did so off
    // the interface thread; readers fall back to d without it.
    std::shared_ptr<const ReadySnapshot> ready = nullptr;

    // Reads a frame's text. None when it is not JSON or not an object; a
    // missing or non-object "d" reads as {}, a missing "op" as "".
    static std::optional<GatewayMessage> fromFrame(const QString& text);
    // The frame text: {"d":{...},"op":"..."}; "d" is always present.
    QString toFrame() const;
};

} // namespace tavro::net

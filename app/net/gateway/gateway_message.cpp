/*
 * Converts gateway messages to and from frame text: reading rejects anything but a JSON object,
 * and writing always emits both fields in compact form.
 */
#include "net/gateway/gateway_message.h"

#include <QJsonDocument>

namespace tavro::net {

std::optional<GatewayMessage> GatewayMessage::fromFrame(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A parse error and a valid array or scalar at the top level both give none.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject envelope = document.object();
    return GatewayMessage{envelope.value(QLatin1String("op")).toString(),
                          envelope.value(QLatin1String("d")).toObject()};
}

QString GatewayMessage::toFrame() const {
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"op", op}, {"d", d}}).toJson(QJsonDocument::Compact));
}

} // namespace tavro::net

#include "net/api/json_body.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavro::net {

ParsedJson parseJsonBody(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return {true, document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), {}};
    // QJsonDocument reads only objects and arrays at the top; a scalar answer
    // ("ok", 42, null) is read as the one element of an array around it.
    if (!body.trimmed().isEmpty()) {
        const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']');
        if (wrapped.isArray() && wrapped.array().size() == 1)
            return {true, wrapped.array().first(), {}};
    }
    return {false, {}, error.errorString()};
}

QByteArray jsonText(const QJsonValue& value) {
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace tavro::net

#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace tavro::net {

// An HTTP body read as JSON: any JSON value, scalars included.
struct ParsedJson {
    bool ok = false;
    QJsonValue value;
    QString error; // the parser's text when !ok
};

ParsedJson parseJsonBody(const QByteArray& body);

// The compact JSON text of any value, scalars included.
QByteArray jsonText(const QJsonValue& value);

} // namespace tavro::net

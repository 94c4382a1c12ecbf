/*
 * Implements the forgiving field readers over plain object lookups, each checking the JSON type
 * before converting, and the writers that turn empty or invalid values into null.
 */
#include "net/records/json_fields.h"

#include "net/records/instant.h"

namespace tavro::net::json {

namespace {
QJsonValue field(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key));
}
} // namespace

QString id(const QJsonObject& object, const char* key) {
    return text(object, key);
}

QStringList idList(const QJsonObject& object, const char* key) {
    QStringList ids;
    for (const QJsonValue& entry : array(object, key))
        ids.append(entry.isString() ? entry.toString() : QString());
    return ids;
}

QString text(const QJsonObject& object, const char* key) {
    const QJsonValue value = field(object, key);
    return value.isString() ? value.toString() : QString();
}

QStringList textList(const QJsonObject& object, const char* key) {
    QStringList texts;
    for (const QJsonValue& entry : array(object, key)) {
        if (entry.isString())
            texts.append(entry.toString());
    }
    return texts;
}

bool flag(const QJsonObject& object, const char* key) {
    // toBool(false) gives false both when the field is absent and for values that are not
    // booleans, such as 1 or "true".
    return field(object, key).toBool(false);
}

qint64 integer(const QJsonObject& object, const char* key) {
    return optionalInteger(object, key).value_or(0);
}

double number(const QJsonObject& object, const char* key) {
    // A numeric string such as "3" reads as 0 as well.
    return field(object, key).toDouble(0);
}

std::optional<qint64> optionalInteger(const QJsonObject& object, const char* key) {
    const QJsonValue value = field(object, key);
    if (!value.isDouble())
        return std::nullopt;
    // JSON numbers are doubles, so the cast truncates toward zero: 2.9 reads as 2 and -2.9 as -2.
    return static_cast<qint64>(value.toDouble());
}

QJsonObject object(const QJsonObject& source, const char* key) {
    // A missing or non-object value gives {}, so callers can read fields from the result without
    // checking.
    return field(source, key).toObject();
}

QJsonArray array(const QJsonObject& source, const char* key) {
    return field(source, key).toArray();
}

QDateTime instant(const QJsonObject& object, const char* key) {
    // Reading goes through text, so a non-string value gives an empty text, which parseInstant
    // turns into an invalid instant.
    return parseInstant(text(object, key));
}

QJsonValue textOrNull(const QString& value) {
    return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

QJsonValue instantOrNull(const QDateTime& value) {
    return value.isValid() ? QJsonValue(formatInstant(value)) : QJsonValue(QJsonValue::Null);
}

QJsonArray textArray(const QStringList& values) {
    return QJsonArray::fromStringList(values);
}

} // namespace tavro::net::json

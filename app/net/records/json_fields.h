#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Readers and writers for the fields of wire records. Readers are forgiving:
// a field that is absent, null or of another type reads as the empty value of
// its kind, so unknown or malformed input never throws or aborts a record.
namespace tavro::net::json {

// An identifier: only a JSON string is one. Any other value (a number in
// particular) reads as empty, so it can never equal the same digits taken
// from a route path or another record's string identifier.
QString id(const QJsonObject& object, const char* key);
// A list of identifiers; entries that are not strings read as empty, so the
// list keeps its length (reaction counts are list lengths).
QStringList idList(const QJsonObject& object, const char* key);
// A text: a JSON string, else empty.
QString text(const QJsonObject& object, const char* key);
// A list of texts; entries that are not strings are left out.
QStringList textList(const QJsonObject& object, const char* key);
bool flag(const QJsonObject& object, const char* key);
qint64 integer(const QJsonObject& object, const char* key);
double number(const QJsonObject& object, const char* key);
// A number, or nothing when absent, null or not a number.
std::optional<qint64> optionalInteger(const QJsonObject& object, const char* key);
QJsonObject object(const QJsonObject& object, const char* key);
QJsonArray array(const QJsonObject& object, const char* key);
// An instant in the wire form (see instant.h); invalid when absent or unreadable.
QDateTime instant(const QJsonObject& object, const char* key);

// Writers.
QJsonValue textOrNull(const QString& value);     // empty -> null
QJsonValue instantOrNull(const QDateTime& value); // invalid -> null
QJsonArray textArray(const QStringList& values);

// Reads every object of an array (or array field) with Record::fromJson;
// entries that are not objects are left out.
template <typename Record>
QList<Record> recordList(const QJsonArray& entries) {
    QList<Record> records;
    records.reserve(entries.size());
    for (const QJsonValue& entry : entries) {
        if (entry.isObject())
            records.append(Record::fromJson(entry.toObject()));
    }
    return records;
}

template <typename Record>
QList<Record> recordList(const QJsonObject& source, const char* key) {
    return recordList<Record>(array(source, key));
}

template <typename Record>
QJsonArray recordArray(const QList<Record>& records) {
    QJsonArray entries;
    for (const Record& record : records)
        entries.append(record.toJson());
    return entries;
}

} // namespace tavro::net::json

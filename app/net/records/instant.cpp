#include "net/records/instant.h"

namespace tavro::net {

QDateTime parseInstant(const QString& text) {
    const QString trimmed = text.trimmed();
    const QDateTime instant = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (instant.isValid() && instant.timeSpec() != Qt::LocalTime)
        return instant.toUTC();
    // No zone given: read it as UTC, not as local time (which could shift it,
    // or find no such time in a daylight-saving gap).
    const QDateTime utc = QDateTime::fromString(trimmed + u'Z', Qt::ISODateWithMs);
    return utc.isValid() ? utc.toUTC() : QDateTime();
}

QString formatInstant(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace tavro::net

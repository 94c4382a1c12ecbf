#include "net/records/instant.h"

#include <QTimeZone>

namespace tavro::net {

QDateTime parseInstant(const QString& text) {
    QDateTime instant = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!instant.isValid())
        return {};
    if (instant.timeSpec() == Qt::LocalTime)
        instant.setTimeZone(QTimeZone::utc());
    return instant.toUTC();
}

QString formatInstant(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace tavro::net

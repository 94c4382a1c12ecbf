#pragma once

#include <QDateTime>
#include <QString>

namespace tavro::net {

// Instants travel as ISO 8601 texts in UTC with milliseconds:
// "2026-12-15T06:24:38.123Z". Reading also accepts texts without
// milliseconds, with a numeric offset, or without any zone (taken as UTC).
// The result is in UTC; an unreadable text gives an invalid QDateTime.
QDateTime parseInstant(const QString& text);
QString formatInstant(const QDateTime& instant);

} // namespace tavro::net

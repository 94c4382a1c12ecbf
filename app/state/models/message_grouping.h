#pragma once

#include <QDateTime>
#include <QString>

namespace tavro::state {

// A message joins the group of the one before it when the same author wrote
// both and it came less than five minutes after it.
inline constexpr qint64 groupWindowMs = 5 * 60 * 1000;

inline bool groupedWith(const QString& previousAuthor, const QDateTime& previousAt,
                        const QString& author, const QDateTime& at) {
    if (author.isEmpty() || author != previousAuthor || !at.isValid() || !previousAt.isValid())
        return false;
    const qint64 gap = previousAt.msecsTo(at);
    return gap >= 0 && gap < groupWindowMs;
}

} // namespace tavro::state

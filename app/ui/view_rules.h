#pragma once

#include "net/records/channel.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <optional>

namespace tavro::net {
class TimerSource;
}

namespace tavro::ui {

// The initials of a name: the first character of each of its first two
// words (split at runs of white space), upper-cased. "general chat room"
// gives "GC"; an empty or blank name gives "".
QString initials(const QString& name);

// How long ago something happened, shortly: "now" under a minute, then
// whole minutes + "m", whole hours + "h", whole days + "d". A time in the
// future reads "now".
QString shortRelativeAge(qint64 elapsedMs);

// The first `limit` UTF-16 code units of a text, then "…" when `ellipsis`
// and the text is longer.
QString excerpt(const QString& text, int limit, bool ellipsis);

// The time of day of an instant in local time, as the locale writes it
// (its 12- or 24-hour clock) but always with two-digit hours and minutes
// and no seconds: "09:12", "09:12 AM".
QString timeOfDay(const QDateTime& instant, const QLocale& locale);

// The channel a community opens on: its first "text" channel in store
// order, else its first channel of any type, else none.
std::optional<net::Channel> firstChannelOf(const QList<net::Channel>& channels,
                                           const QString& communityId);
// Its first "text" channel in store order, without the fallback.
std::optional<net::Channel> firstTextChannelOf(const QList<net::Channel>& channels,
                                               const QString& communityId);

// The rules above for views, on the client's clock.
class ViewRules : public QObject {
    Q_OBJECT
public:
    explicit ViewRules(net::TimerSource& timers, QObject* parent = nullptr)
        : QObject(parent)
        , timers_(timers) {}

    Q_INVOKABLE QString initials(const QString& name) const { return ui::initials(name); }
    // The short relative age of a time, now; "" for an invalid time.
    Q_INVOKABLE QString shortAge(const QDateTime& time) const;
    Q_INVOKABLE QString excerpt(const QString& text, int limit, bool ellipsis = false) const {
        return ui::excerpt(text, limit, ellipsis);
    }
    // timeOfDay in the user's locale; "" for an invalid time.
    Q_INVOKABLE QString timeOfDay(const QDateTime& instant) const;

private:
    net::TimerSource& timers_;
};

} // namespace tavro::ui

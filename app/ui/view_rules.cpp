/*
 * String, time and channel rules for views. The free functions depend only on their arguments;
 * ViewRules lends them to QML, adding the current time from the timer source and the system
 * locale.
 */
#include "ui/view_rules.h"

#include "net/time/timer_source.h"

#include <QRegularExpression>

namespace tavro::ui {

QString initials(const QString& name) {
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList words = name.split(whiteSpace, Qt::SkipEmptyParts);
    QString out;
    for (const QString& word : words.mid(0, 2)) {
        // A whole character, also outside the Basic Multilingual Plane.
        const int length = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
        out += word.left(length);
    }
    return out.toUpper();
}

QString shortRelativeAge(qint64 elapsedMs) {
    // Integer division truncates: 119999 ms is 1 minute, "1m". Any negative elapsed time gives 0
    // or less and reads "now".
    const qint64 minutes = elapsedMs / 60'000;
    if (minutes < 1) return QStringLiteral("now");
    if (minutes < 60) return QString::number(minutes) + u'm';
    const qint64 hours = minutes / 60;
    if (hours < 24) return QString::number(hours) + u'h';
    // For example, 90000000 ms is 1500 minutes, then 25 hours, then "1d".
    return QString::number(hours / 24) + u'd';
}

QString excerpt(const QString& text, int limit, bool ellipsis) {
    if (text.size() <= limit) return text;
    // The ellipsis comes on top of `limit`, so a cut text is limit + 1 units long.
    return text.left(limit) + (ellipsis ? QStringLiteral("…") : QString());
}

QString timeOfDay(const QDateTime& instant, const QLocale& locale) {
    if (!instant.isValid()) return {};
    // The locale's short time, its hours made two digits, its seconds dropped.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Removes the seconds field with its separator: "h:mm:ss AP" becomes "h:mm AP".
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    // Matches only a lone h or H, so "h:mm AP" becomes "hh:mm AP" while "HH:mm" is left untouched.
    static const QRegularExpression hours(QStringLiteral("(?<![hH])([hH])(?![hH])"));
    format.remove(seconds);
    format.replace(hours, QStringLiteral("\\1\\1"));
    // Converts to local time first, so a UTC instant shows the clock time where the program runs.
    return locale.toString(instant.toLocalTime().time(), format);
}

namespace {
std::optional<net::Channel> firstOf(const QList<net::Channel>& channels, const QString& communityId,
                                    bool textOnly) {
    // Returns a copy of the first match in list order.
    for (const auto& c : channels)
        if (c.communityId == communityId && (!textOnly || c.type == net::ChannelType::Text))
            return c;
    return std::nullopt;
}
} // namespace

std::optional<net::Channel> firstChannelOf(const QList<net::Channel>& channels,
                                           const QString& communityId) {
    // Two passes: a text channel anywhere in the list beats an earlier channel of another type.
    if (auto text = firstOf(channels, communityId, true)) return text;
    return firstOf(channels, communityId, false);
}

std::optional<net::Channel> firstTextChannelOf(const QList<net::Channel>& channels,
                                               const QString& communityId) {
    return firstOf(channels, communityId, true);
}

QString ViewRules::timeOfDay(const QDateTime& instant) const {
    return ui::timeOfDay(instant, QLocale::system());
}

QString ViewRules::shortAge(const QDateTime& time) const {
    if (!time.isValid()) return {};
    // The gap is measured on the timer source's clock rather than the wall clock, so a virtual
    // clock drives the age too.
    return shortRelativeAge(timers_.nowMSecsSinceEpoch() - time.toMSecsSinceEpoch());
}

} // namespace tavro::ui

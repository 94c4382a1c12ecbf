/*
 * Keeps a list of locations with a current index, plus helpers that split, match and parse them.
 * push drops the entries after the current one before appending; replace rewrites the current
 * entry and back only moves the index. Every change emits changed, and path, query and match are
 * recomputed from the current entry each time.
 */
#include "ui/router.h"

#include <QUrl>
#include <QUrlQuery>

namespace tavro::ui {

namespace {
QString normalised(const QString& location) {
    // Adds a leading slash, so "auth" and "/auth" are stored alike.
    return location.startsWith(QLatin1Char('/')) ? location : QLatin1Char('/') + location;
}
} // namespace

Router::Router(QString start, QObject* parent)
    : QObject(parent)
    , entries_{normalised(start)} {}

QString Router::path() const {
    return pathOf(location());
}
QVariantMap Router::query() const {
    return queryOf(location());
}

void Router::push(const QString& location) {
    // With entries a, b, c and current 0, pushing d leaves a, d with current 1.
    entries_.erase(entries_.begin() + current_ + 1, entries_.end());
    entries_.append(normalised(location));
    ++current_;
    emit changed();
}

void Router::replace(const QString& location) {
    entries_[current_] = normalised(location);
    emit changed();
}

void Router::back() {
    if (current_ == 0) return;
    --current_;
    emit changed();
}

QVariantMap Router::match(const QString& pattern) const {
    return matchPath(pattern, path()).value_or(QVariantMap());
}

QString pathOf(const QString& location) {
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    return q < 0 ? location : location.left(q);
}

QVariantMap queryOf(const QString& location) {
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    QVariantMap out;
    if (q < 0) return out;
    const QUrlQuery query(location.mid(q + 1));
    // Keys and values are decoded; a repeated key keeps its last value.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        out.insert(key, value);
    return out;
}

std::optional<QVariantMap> matchPath(const QString& pattern, const QString& path) {
    // Empty segments are skipped, so "/a//b/" and "a/b" both match the pattern "/a/b".
    const QStringList want = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList have = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (want.size() != have.size()) return std::nullopt;
    QVariantMap params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(QLatin1Char(':'))) {
            // Parameters are percent-decoded: "a%20b" in place of :code gives "a b".
            params.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        } else if (want[i] != have[i]) {
            return std::nullopt;
        }
    }
    return params;
}

std::optional<QString> locationFromLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("tavro")) return std::nullopt;
    // "tavro://invite/CODE": the first segment arrives as the host.
    const QString path = QLatin1Char('/') + url.host() + url.path(QUrl::FullyEncoded);
    const QString query = url.query(QUrl::FullyEncoded);
    // verify-email keeps its query; invite needs exactly one code segment after the host.
    if (url.host() == QLatin1String("verify-email") && url.path().isEmpty())
        return query.isEmpty() ? path : path + QLatin1Char('?') + query;
    if (url.host() == QLatin1String("invite") && matchPath(QStringLiteral("/invite/:code"), path))
        return path;
    return std::nullopt;
}

} // namespace tavro::ui

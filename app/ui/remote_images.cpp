/*
 * Filters picture addresses and builds the engine URLs that load them. isFetchablePicture admits
 * only http(s) addresses without user info whose scheme, host (ignoring case) and port match the
 * service origin. picture refuses everything else with an empty URL, so callers show initials.
 */
#include "ui/remote_images.h"

#include <QUrlQuery>

namespace tavro::ui {

bool isFetchablePicture(const QUrl& url, const QUrl& serviceOrigin) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    const auto defaultPort = [](const QUrl& u) {
        return u.scheme() == QLatin1String("https") ? 443 : 80;
    };
    return scheme == serviceOrigin.scheme().toLower() &&
           url.host().compare(serviceOrigin.host(), Qt::CaseInsensitive) == 0 &&
           url.port(defaultPort(url)) == serviceOrigin.port(defaultPort(serviceOrigin));
}

QUrl RemoteImages::picture(const QString& address, qreal roundness) const {
    if (address.isEmpty() || !isFetchablePicture(QUrl(address, QUrl::StrictMode), origin_))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("u"), QString::fromLatin1(QUrl::toPercentEncoding(address)));
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(QStringLiteral("picture"));
    url.setPath(u'/' + QString::number(roundness));
    url.setQuery(query);
    return url;
}

} // namespace tavro::ui

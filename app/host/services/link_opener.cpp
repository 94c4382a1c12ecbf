#include "host/services/link_opener.h"

#include <QDesktopServices>

namespace tavro::host {

bool LinkOpener::mayOpen(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

std::optional<QString> LinkOpener::open(const QUrl& url) {
    if (!mayOpen(url)) return QStringLiteral("refusing to open %1").arg(url.scheme());
    if (!QDesktopServices::openUrl(url)) return QStringLiteral("no handler for the address");
    return std::nullopt;
}

} // namespace tavro::host

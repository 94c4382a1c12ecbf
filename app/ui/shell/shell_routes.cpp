/*
 * Turns a shell path into the page it names, with that page's parameters, and builds channel and
 * direct-message paths whose identifiers survive the trip back through chooseShellPage.
 */
#include "ui/shell/shell_routes.h"

#include "ui/router.h"

#include <QUrl>

namespace tavro::ui {

ShellRoute chooseShellPage(const QString& path) {
    if (path == QLatin1String("/")) return {};
    if (auto p = matchPath(QStringLiteral("/channels/:communityId/:channelId"), path))
        return {ShellPage::Channel,
                p->value("communityId").toString(),
                p->value("channelId").toString(),
                {},
                {}};
    if (auto p = matchPath(QStringLiteral("/dms/:userId"), path))
        return {ShellPage::DirectMessages, {}, {}, p->value("userId").toString(), {}};
    if (path == QLatin1String("/discovery")) return {ShellPage::Discovery, {}, {}, {}, {}};
    // Any path no pattern above matches lands on home and asks for the location to be replaced
    // with "/".
    return {ShellPage::Home, {}, {}, {}, QStringLiteral("/")};
}

namespace {
QString segment(const QString& id) {
    // toPercentEncoding escapes everything except unreserved ASCII, so a "/" inside an identifier
    // becomes %2F and stays one segment; the result is plain ASCII, hence fromLatin1.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
} // namespace

QString channelLocation(const QString& communityId, const QString& channelId) {
    return QStringLiteral("/channels/") + segment(communityId) + u'/' + segment(channelId);
}

QString dmLocation(const QString& userId) {
    return QStringLiteral("/dms/") + segment(userId);
}

} // namespace tavro::ui

/*
 * Picks the top-level view in a fixed order: the exact paths first, then the wait for a restore,
 * then the session.
 */
#include "ui/top_level_routes.h"

#include "ui/router.h"

namespace tavro::ui {

TopLevelChoice chooseTopLevel(const QString& path, bool signedIn, bool restoring) {
    if (path == QLatin1String("/verify-email")) return {TopLevel::VerifyEmail, {}};
    if (matchPath(QStringLiteral("/invite/:code"), path)) return {TopLevel::Invite, {}};
    if (path == QLatin1String("/auth"))
        return signedIn ? TopLevelChoice{TopLevel::Shell, QStringLiteral("/")}
                        : TopLevelChoice{TopLevel::Auth, {}};
    // Only paths past the three above wait. For example, "/c/1" with restoring true gives Loading
    // with no redirect, even when signedIn is true.
    if (restoring) return {TopLevel::Loading, {}};
    if (signedIn) return {TopLevel::Shell, {}};
    return {TopLevel::Auth, QStringLiteral("/auth")};
}

} // namespace tavro::ui

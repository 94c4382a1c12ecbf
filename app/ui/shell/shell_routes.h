#pragma once

#include <QObject>
#include <QString>

namespace tavro::ui {

// The pages of the signed-in application.
class ShellPage {
    Q_GADGET
public:
    enum Page { Home, Channel, DirectMessages, Discovery };
    Q_ENUM(Page)
};

struct ShellRoute {
    ShellPage::Page page = ShellPage::Home;
    QString communityId; // Channel
    QString channelId;   // Channel
    QString userId;      // DirectMessages
    // A location to replace the current one with (no history entry), or empty.
    QString redirect;
    bool operator==(const ShellRoute&) const = default;
};

// The page for a path: "/" home, "/channels/:communityId/:channelId",
// "/dms/:userId", "/discovery"; anything else is replaced by "/".
ShellRoute chooseShellPage(const QString& path);

// The locations of pages, with the identifiers percent-encoded as segments.
QString channelLocation(const QString& communityId, const QString& channelId);
QString dmLocation(const QString& userId);

} // namespace tavro::ui

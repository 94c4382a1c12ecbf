#include "ui/links/links.h"

#include "host/commands/host_bridge.h"
#include "host/services/link_opener.h"
#include "ui/links/linkify.h"

#include <QJsonObject>

namespace tavro::ui {

QString Links::styledText(const QString& plainText) const {
    return linkifiedStyledText(plainText);
}

void Links::open(const QString& address) const {
    // Outside the desktop host there is nothing to open it with.
    if (!bridge_ || !host::isOpenableAddress(address)) return;
    bridge_->invoke(QStringLiteral("plugin:opener|open"), {{QStringLiteral("url"), address}}, {});
}

} // namespace tavro::ui

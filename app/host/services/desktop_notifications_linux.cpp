// Linux: the org.freedesktop.Notifications service on the session bus.
#include "host/services/desktop_notifications.h"

#include "host/app_identity.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariantMap>

namespace tavro::host {

std::optional<QString> DesktopNotifications::initialize() {
    // A missing notification server is not fatal: it may start later, and
    // each notification reports its own failure.
    return std::nullopt;
}

std::optional<QString> DesktopNotifications::notify(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return QStringLiteral("no session bus");
    QDBusInterface server(QStringLiteral("org.freedesktop.Notifications"),
                          QStringLiteral("/org/freedesktop/Notifications"),
                          QStringLiteral("org.freedesktop.Notifications"), bus);
    QVariantMap hints{{QStringLiteral("desktop-entry"), QString::fromLatin1(identity::applicationId)}};
    QDBusReply<uint> reply = server.call(QStringLiteral("Notify"),
                                         QString::fromLatin1(identity::productName), uint(0),
                                         QString::fromLatin1(identity::applicationId), title, body,
                                         QStringList(), hints, int(-1));
    if (!reply.isValid()) return reply.error().message();
    return std::nullopt;
}

} // namespace tavro::host

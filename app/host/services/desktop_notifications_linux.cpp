// Linux: org.freedesktop.Notifications on the session bus, called without
// waiting; the desktop's ActionInvoked signal reports clicks.
#include "host/app_identity.h"
#include "host/services/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <map>

namespace tavro::host {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");
// Notifications the desktop never reports closed are forgotten beyond this.
constexpr std::size_t rememberedAtMost = 256;

// Receives the desktop's signals; remembers the tag of each shown notification
// until the desktop closes it.
class ClickTracker : public QObject {
    Q_OBJECT
public:
    explicit ClickTracker(DesktopNotifications& owner)
        : owner_(owner) {}

    void remember(uint id, const QString& tag) {
        tags_[id] = tag;
        if (tags_.size() > rememberedAtMost) tags_.erase(tags_.begin()); // ids only grow
    }

public slots:
    void onActionInvoked(uint id, const QString& action) {
        auto it = tags_.find(id);
        if (it == tags_.end() || action != defaultAction) return;
        const QString tag = it->second;
        emit owner_.activated(tag);
    }
    void onClosed(uint id, uint /*reason*/) { tags_.erase(id); }

private:
    DesktopNotifications& owner_;
    std::map<uint, QString> tags_;
};

} // namespace

struct DesktopNotifications::Platform {
    explicit Platform(DesktopNotifications& owner)
        : tracker(owner) {}
    ClickTracker tracker;
};

DesktopNotifications::DesktopNotifications(QObject* parent)
    : QObject(parent)
    , platform_(std::make_unique<Platform>(*this)) {}

DesktopNotifications::~DesktopNotifications() = default;

std::optional<QString> DesktopNotifications::initialize() {
    // A missing notification server is not fatal: it may start later, and
    // each notification logs its own failure.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), &platform_->tracker,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), &platform_->tracker,
                SLOT(onClosed(uint, uint)));
    return std::nullopt;
}

void DesktopNotifications::notify(const QString& title, const QString& body, const QString& tag) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qWarning("Native notification failed: no session bus");
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QString::fromLatin1(identity::applicationId)},
        {QStringLiteral("suppress-sound"), true},
    };
    call << QString::fromLatin1(identity::productName) // application name
         << uint(0)                                    // a new notification
         << QString()                                  // no image
         << title << body
         << QStringList{defaultAction, QStringLiteral("Open")} // clicking the notification
         << hints << int(-1);                                  // the desktop's own duration
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &platform_->tracker);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &platform_->tracker,
                     [tracker = &platform_->tracker, tag](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         QDBusPendingReply<uint> reply = *finished;
                         if (reply.isError()) {
                             qWarning("Native notification failed: %s",
                                      qPrintable(reply.error().message()));
                             return;
                         }
                         tracker->remember(reply.value(), tag);
                     });
}

} // namespace tavro::host

#include "desktop_notifications_linux.moc"

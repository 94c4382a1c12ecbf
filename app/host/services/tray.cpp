/*
 * Builds tray icons from IconSpec values. Each add checks the spec, builds a context menu of
 * actions and separators, wraps it in a system tray icon and stores both in one Entry keyed by the
 * spec's id. Menu and activation signals are forwarded to the spec's callbacks, which are copied
 * into the connected lambdas, so the spec can go away once add returns. Entries stay until the
 * service is destroyed.
 */
#include "host/services/tray.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tavro::host {

// Holds one icon and its menu. The menu is declared first, so it is destroyed after the icon that
// points at it.
struct TrayService::Entry {
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<QSystemTrayIcon> icon;
};

TrayService::TrayService() = default;
TrayService::~TrayService() = default;

std::optional<QString> TrayService::add(const IconSpec& spec) {
    // Tray menus are widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QStringLiteral("tray icon %1: the tray needs a widget application").arg(spec.id);
    // A duplicate id is refused rather than replacing the icon already stored under it.
    if (spec.id.isEmpty() || icons_.count(spec.id))
        return QStringLiteral("tray icon \"%1\": the identifier is empty or taken").arg(spec.id);
    if (spec.icon.isNull()) return QStringLiteral("tray icon %1: no icon").arg(spec.id);

    auto entry = std::make_unique<Entry>();
    entry->menu = std::make_unique<QMenu>();
    for (const MenuItem& item : spec.menu) {
        if (item.id.isEmpty()) {
            entry->menu->addSeparator();
            continue;
        }
        QAction* action = entry->menu->addAction(item.label);
        action->setObjectName(item.id);
        // The action is the connection's context, so the forwarding ends with the menu; an empty
        // onMenuItem makes the trigger do nothing.
        QObject::connect(action, &QAction::triggered, action,
                         [onMenuItem = spec.onMenuItem, id = item.id] {
                             if (onMenuItem) onMenuItem(id);
                         });
    }

    entry->icon = std::make_unique<QSystemTrayIcon>(spec.icon);
    entry->icon->setObjectName(spec.id);
    entry->icon->setToolTip(spec.tooltip);
    entry->icon->setContextMenu(entry->menu.get());
    // The icon is the context, so the click forwarding ends with the icon; activation reasons are
    // mapped one to one onto Click.
    QObject::connect(entry->icon.get(), &QSystemTrayIcon::activated, entry->icon.get(),
                     [onClick = spec.onClick](QSystemTrayIcon::ActivationReason reason) {
                         if (!onClick) return;
                         switch (reason) {
                         case QSystemTrayIcon::Trigger:
                             onClick(Click::Left);
                             break;
                         case QSystemTrayIcon::Context:
                             onClick(Click::Right);
                             break;
                         case QSystemTrayIcon::MiddleClick:
                             onClick(Click::Middle);
                             break;
                         case QSystemTrayIcon::DoubleClick:
                             onClick(Click::Double);
                             break;
                         case QSystemTrayIcon::Unknown:
                             break;
                         }
                     });
    entry->icon->show();
    // Reached only after every check has passed, so a failed add leaves icons_ unchanged.
    icons_.emplace(spec.id, std::move(entry));
    return std::nullopt;
}

} // namespace tavro::host

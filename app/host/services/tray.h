#pragma once

#include "host/services/host_service.h"

#include <QIcon>
#include <QList>
#include <functional>
#include <map>
#include <memory>

namespace tavro::host {

// The program's icons in the notification area, each with its menu. On Linux
// an icon registers as a StatusNotifierItem when a watcher runs on the
// session bus, and as a legacy (XEmbed) tray icon otherwise; an icon made
// before any tray host runs appears once one starts.
class TrayService : public HostService {
public:
    // The button of a click on an icon, once per click as the platform
    // reports it (a legacy tray at the press, a StatusNotifierItem host when
    // it activates the item). A double click also reports Double.
    enum class Click { Left, Right, Middle, Double };
    struct MenuItem {
        QString id; // empty: a separator
        QString label;
    };
    struct IconSpec {
        QString id;
        QIcon icon;
        QString tooltip;
        QList<MenuItem> menu;
        std::function<void(const QString& itemId)> onMenuItem;
        std::function<void(Click)> onClick;
    };

    TrayService();
    ~TrayService() override;
    QString name() const override { return QStringLiteral("tray"); }
    std::optional<QString> initialize() override { return std::nullopt; }

    // Builds the icon and shows it; the cause when it cannot be built.
    std::optional<QString> add(const IconSpec& spec);

private:
    struct Entry;
    std::map<QString, std::unique_ptr<Entry>> icons_;
};

} // namespace tavro::host

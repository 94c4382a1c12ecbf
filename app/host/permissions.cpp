/*
 * Decides which host service operations the interface may call. Each service's allowed operation
 * names sit in a fixed table, and all tables are gathered into one grant list. isAllowed first
 * requires the main window and the resource scheme origin, then scans every grant for a matching
 * service and operation. permissionList hands out the same list.
 */
#include "host/permissions.h"

#include "host/resource_scheme.h"

#include <algorithm>
#include <array>

namespace tavro::host {
namespace {

using Ops = std::string_view;

// The "*" here is the wildcard isAllowed tests for, so every notification operation passes.
constexpr std::array<Ops, 1> every{"*"};
constexpr std::array<Ops, 3> autostart{"enable", "disable", "is_enabled"};
constexpr std::array<Ops, 1> opener{"open"};
constexpr std::array<Ops, 2> process{"exit", "restart"};
constexpr std::array<Ops, 7> app{"name", "version", "identifier", "bundle_type", "shell_version",
                                 "listen", "unlisten"};
constexpr std::array<Ops, 4> events{"emit", "emit_to", "listen", "unlisten"};
constexpr std::array<Ops, 22> window{
    "inner_position", "outer_position", "inner_size", "outer_size", "current_monitor",
    "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position",
    "scale_factor", "title", "theme", "is_visible", "is_focused", "is_maximized", "is_minimized",
    "is_fullscreen", "is_resizable", "is_maximizable", "is_minimizable", "is_closable",
    "toggle_maximize"};
constexpr std::array<Ops, 4> webview{"position", "size", "list", "toggle_devtools"};
constexpr std::array<Ops, 17> menus{
    "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
    "text", "set_text", "is_enabled", "set_enabled", "is_checked", "set_checked",
    "set_accelerator", "set_icon"};
constexpr std::array<Ops, 2> menuTargets{"set_as_window_menu", "set_as_app_menu"};
constexpr std::array<Ops, 9> tray{"new", "get_by_id", "remove_by_id", "set_icon", "set_menu",
                                  "set_tooltip", "set_title", "set_visible",
                                  "set_show_menu_on_left_click"};
constexpr std::array<Ops, 5> images{"new", "from_bytes", "from_path", "rgba", "size"};
constexpr std::array<Ops, 8> paths{"resolve", "join", "normalize", "dirname", "basename",
                                   "extname", "is_absolute", "resolve_directory"};
constexpr std::array<Ops, 1> resources{"close"};

// "menu" appears twice. Both entries count because isAllowed scans all grants rather than stopping
// at the first with that service name: ("menu", "set_as_app_menu") misses the first menu grant and
// matches the second.
const std::array<PermissionGrant, 14> grants{{
    {"notification", every},
    {"autostart", autostart},
    {"opener", opener},
    {"process", process},
    {"app", app},
    {"event", events},
    {"window", window},
    {"webview", webview},
    {"menu", menus},
    {"menu", menuTargets},
    {"tray", tray},
    {"image", images},
    {"path", paths},
    {"resources", resources},
}};

} // namespace

// The span views a namespace-scope array, so it stays valid for the whole run.
std::span<const PermissionGrant> permissionList() { return grants; }

bool isAllowed(QStringView windowLabel, QStringView origin, std::string_view service,
               std::string_view operation) {
    // An exact, case-sensitive label compare: every other window is refused whatever the service.
    if (windowLabel != QLatin1String("main")) return false;
    // The origin must equal the bare scheme name "tavro-ui" exactly; a full address such as
    // "tavro-ui:/index.qml" does not match.
    if (origin != QLatin1String(resourceScheme)) return false; // never a remote page
    // For example, ("event", "emit") matches the event grant, while ("window", "set_title")
    // matches no grant and is refused.
    return std::any_of(grants.begin(), grants.end(), [&](const PermissionGrant& g) {
        return g.service == service &&
               std::any_of(g.operations.begin(), g.operations.end(),
                           [&](Ops op) { return op == "*" || op == operation; });
    });
}

} // namespace tavro::host

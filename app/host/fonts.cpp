/*
 * Registers the bundled TrueType fonts from the resource table, counting successes and warning
 * once per failure. It then sets the application's default font whatever the count.
 */
#include "host/fonts.h"

#include "host/resource_table.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace tavro::host {

int registerFonts(const ResourceTable& table) {
    int registered = 0;
    for (const auto& resource : table.all()) {
        // Only paths under `/fonts/` ending in `.ttf` are considered; other font formats are
        // skipped silently.
        if (!resource.path.starts_with("/fonts/") || !resource.path.ends_with(".ttf")) continue;
        auto bytes = ResourceTable::contents(resource);
        // A failure to unpack the bytes and a rejection by Qt both lead to the same warning.
        if (bytes && QFontDatabase::addApplicationFontFromData(*bytes) >= 0) {
            ++registered;
        } else {
            qWarning("Font %.*s could not be registered", int(resource.path.size()), resource.path.data());
        }
    }
    QFont running(QStringLiteral("DM Mono"));
    running.setStyleHint(QFont::Monospace);
    QGuiApplication::setFont(running);
    return registered;
}

} // namespace tavro::host

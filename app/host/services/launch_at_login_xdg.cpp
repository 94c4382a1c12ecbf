/*
 * Keeps an autostart desktop entry under the user's configuration folder. enable writes it,
 * disable deletes it, and isEnabled checks whether it exists; all three rebuild the same path
 * through entryPath.
 */
#include "host/services/launch_at_login.h"

#include "host/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tavro::host {

QString LaunchAtLogin::entryPath() const {
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/autostart/") + QString::fromLatin1(identity::productName) +
           QStringLiteral(".desktop");
}

std::optional<QString> LaunchAtLogin::initialize() {
    // With no configuration folder no entry path can be built, so the service reports it cannot
    // work.
    if (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).isEmpty())
        return QStringLiteral("no configuration folder");
    return std::nullopt;
}

std::optional<QString> LaunchAtLogin::enable() {
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return QStringLiteral("cannot create the autostart folder");
    // Exec quoting per the desktop entry rules: the path in double quotes.
    QString exec = QCoreApplication::applicationFilePath();
    // Backslashes are escaped first, so the backslashes added for quotes, backticks and dollars
    // are not doubled; a"b becomes a\"b.
    exec.replace('\\', QLatin1String("\\\\")).replace('"', QLatin1String("\\\"")).replace('`', QLatin1String("\\`")).replace('$', QLatin1String("\\$"));
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the old entry.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nComment=%2\nExec=\"%3\"\n"
                                   "X-GNOME-Autostart-enabled=true\n")
                        .arg(identity::productName, QString::fromUtf8(identity::description), exec);
    file.write(entry.toUtf8());
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

std::optional<QString> LaunchAtLogin::disable() {
    QFile file(entryPath());
    // An entry that is already absent counts as success.
    if (file.exists() && !file.remove()) return file.errorString();
    return std::nullopt;
}

bool LaunchAtLogin::isEnabled() const { return QFile::exists(entryPath()); }

} // namespace tavro::host

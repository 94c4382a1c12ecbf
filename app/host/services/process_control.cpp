/*
 * Ends the event loop with a status, or starts a detached copy of the program with the same
 * arguments and then exits with zero.
 */
#include "host/services/process_control.h"

#include <QCoreApplication>
#include <QProcess>

namespace tavro::host {

void ProcessControl::exit(int status) { QCoreApplication::exit(status); }

std::optional<QString> ProcessControl::restart() {
    QStringList args = QCoreApplication::arguments();
    // argv[0] is dropped because the program path is passed on its own.
    if (!args.isEmpty()) args.removeFirst();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), args))
        return QStringLiteral("cannot start a new instance");
    QCoreApplication::exit(0);
    return std::nullopt;
}

} // namespace tavro::host

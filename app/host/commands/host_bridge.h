#pragma once

#include "host/commands/command_result.h"

#include <QObject>
#include <functional>

namespace tavro::host {

class HostApp;

// The one way the page of a host window reaches the host: it names a command
// and passes its arguments as one JSON object; the answer or a rejection text
// arrives later, never during the call, in the order of the calls.
//
// "plugin:<service>|<operation>" names an operation of a host service; it
// runs only when the permission list allows it for this window and origin.
// Any other name is one of the host's own commands (host_commands.h); an
// unknown one is rejected with a text that names it.
class HostBridge : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(const CommandResult&)>;

    HostBridge(HostApp& host, QString windowLabel, QString origin, QObject* parent = nullptr);

    void invoke(const QString& command, const QJsonObject& arguments, Reply reply);

signals:
    // From the host to the page. "notification-activated" {route}: a
    // notification was clicked and the window revealed; route is what the
    // notification was raised with (may be empty).
    void event(const QString& name, const QJsonObject& payload);

private:
    CommandResult run(const QString& command, const QJsonObject& arguments);

    HostApp& host_;
    QString windowLabel_;
    QString origin_;
};

} // namespace tavro::host

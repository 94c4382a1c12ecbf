#pragma once

#include "host/client_config.h"

#include <QString>

#include <functional>
#include <optional>

class QQmlEngine;

namespace tavro::host {

class HostApp;

// What the client layer adds to the host: its types and stores, registered
// with the QML engine before the entry document loads.
using ClientSetup = std::function<void(QQmlEngine&, const ClientConfig&, HostApp&)>;
// Runs once the main window exists; returns an error to stop the program.
using SetupHook = std::function<std::optional<QString>(HostApp&)>;

struct HostOptions {
    ClientSetup clientSetup;
    SetupHook setupHook;
};

// Starts the desktop host and runs the event loop; returns the exit status.
int runHost(int argc, char** argv, const HostOptions& options);

} // namespace tavro::host

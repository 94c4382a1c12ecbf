/*
 * Runs the host with the UI's client setup and the host setup hook plugged in, returning runHost's
 * exit status.
 */
#include "host/setup_hook.h"
#include "host/startup.h"
#include "ui/client_setup.h"

int main(int argc, char** argv) {
    tavro::host::HostOptions options;
    options.clientSetup = tavro::ui::setupClient;
    options.setupHook = tavro::host::runSetupHook;
    return tavro::host::runHost(argc, argv, options);
}

#include "host/setup_hook.h"
#include "host/startup.h"

int main(int argc, char** argv) {
    tavro::host::HostOptions options;
    options.setupHook = tavro::host::runSetupHook;
    return tavro::host::runHost(argc, argv, options);
}

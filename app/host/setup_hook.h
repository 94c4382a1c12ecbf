#pragma once

#include <QString>

#include <optional>

namespace tavro::host {

class HostApp;

// The start-up hook: runs once the main window exists. A missing main window
// or default window icon is a programming error and stops the program.
// TAVRO_TEST_FAIL_SETUP_HOOK makes it fail, so tests can see that path.
std::optional<QString> runSetupHook(HostApp& host);

} // namespace tavro::host

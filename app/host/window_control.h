#pragma once

#include <QString>

namespace tavro::host {

class HostApp;

// The rules that show and hide a window of the host, found by its label.
// None of them fails: a missing window makes each do nothing, and every step
// is carried out whatever the step before it did.

// The reveal sequence: show the window, give it the focus, restore it from
// minimized. "Open Tavro", show_window and a clicked notification use it.
void revealWindow(HostApp& host, const QString& label);
void hideWindow(HostApp& host, const QString& label);
// A left click on the tray icon: a visible window (a minimized one counts as
// visible) is hidden; any other is shown and focused, without restoring it
// (a window hidden while minimized comes back minimized, unfocused).
void toggleWindow(HostApp& host, const QString& label);
// The close rule: from now on a close request (title bar, system shortcut,
// taskbar) is refused and the window hidden instead. Nothing when there is no
// such window.
void hideOnClose(HostApp& host, const QString& label);

} // namespace tavro::host

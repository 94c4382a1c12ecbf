/*
 * Keeps windows by label behind `QPointer`, so a destroyed window reads back as nullptr. Adding
 * the same label again replaces the earlier entry. Exit goes through process control when it
 * exists.
 */
#include "host/host_app.h"

#include "host/services/process_control.h"

namespace tavro::host {

QQuickWindow* HostApp::window(const QString& label) const {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.data();
}

void HostApp::addWindow(const QString& label, QQuickWindow* window) {
    windows_[label] = window;
}

void HostApp::requestExit(int status) {
    if (services_.processControl) services_.processControl->exit(status);
}

} // namespace tavro::host

#pragma once

#include <QQuickView>

namespace tavro::host {

// The one main window, label "main": title, sizes and placement are fixed
// here; its content is the entry document of the resource table.
struct MainWindowSpec {
    static constexpr char label[] = "main";
    static constexpr char title[] = "Tavro";
    static constexpr QSize initialSize{1280, 800};
    static constexpr QSize minimumSize{900, 600};
};

// Creates, centres and shows the window and starts loading the entry document.
QQuickView* createMainWindow(QQmlEngine* engine);

} // namespace tavro::host

#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <functional>
#include <optional>

typedef struct _XDisplay Display;

namespace tavro::testing {

// One window of the X display, as a test sees it from outside.
struct XWindow {
    unsigned long id = 0;
    QString name;      // WM_NAME
    QString className; // the first part of WM_CLASS
    qint64 pid = 0;    // _NET_WM_PID, 0 when not set
    int width = 0;
    int height = 0;
    bool viewable = false;
};

// The test's own connection to the headless session's X display: finds
// windows, reads their state, and acts on them as a user or a window manager
// would (clicks through xdotool, close requests as client messages).
class X11Desktop {
public:
    X11Desktop();
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    bool connected() const { return display_ != nullptr; }
    // Every window in the tree, depth first.
    QList<XWindow> windows() const;
    // The first window that matches, waiting up to ms for one to appear.
    std::optional<XWindow> waitForWindow(const std::function<bool(const XWindow&)>& match,
                                         int ms = 10000) const;
    std::optional<XWindow> window(unsigned long id) const;
    bool isViewable(unsigned long id) const;
    // WM_STATE as the window manager set it: "Normal", "Iconic", "Withdrawn",
    // or "" when there is none.
    QString wmState(unsigned long id) const;
    // What a window manager sends when the user clicks the close button.
    void requestClose(unsigned long id) const;

    // A click at (x, y) inside the window.
    static bool click(unsigned long id, int button, int x = 8, int y = 8);
    static bool minimize(unsigned long id);

private:
    Display* display_ = nullptr;
};

// openbox on the session's display while it lives: minimizing, focus and
// close requests behave as on a desktop.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    bool running() const { return running_; }

private:
    QProcess process_;
    bool running_ = false;
};

} // namespace tavro::testing

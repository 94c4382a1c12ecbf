#include "host/window_control.h"

#include "host/host_app.h"

#include <QEvent>
#include <QQuickWindow>

namespace tavro::host {
namespace {

class CloseRefusal : public QObject {
public:
    CloseRefusal(HostApp& host, QString label, QObject* parent)
        : QObject(parent)
        , host_(host)
        , label_(std::move(label)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
        event->ignore();           // the window stays open...
        hideWindow(host_, label_); // ...and goes to the tray
        return true;
    }

private:
    HostApp& host_;
    QString label_;
};

} // namespace

void revealWindow(HostApp& host, const QString& label) {
    QQuickWindow* window = host.window(label);
    if (!window) return;
    window->show();
    window->requestActivate();
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
}

void hideWindow(HostApp& host, const QString& label) {
    if (QQuickWindow* window = host.window(label)) window->hide();
}

void toggleWindow(HostApp& host, const QString& label) {
    QQuickWindow* window = host.window(label);
    if (!window) return;
    if (window->isVisible()) {
        window->hide();
        return;
    }
    if (window->windowStates() & Qt::WindowMinimized) {
        // Hidden while minimized: it comes back minimized. Qt would show it
        // restored, so it is minimized again at once; asking for the focus
        // would restore it, so it does not.
        window->setWindowStates(Qt::WindowNoState);
        window->show();
        window->setWindowStates(Qt::WindowMinimized);
        return;
    }
    window->show();
    window->requestActivate();
}

void hideOnClose(HostApp& host, const QString& label) {
    if (QQuickWindow* window = host.window(label))
        window->installEventFilter(new CloseRefusal(host, label, window));
}

} // namespace tavro::host

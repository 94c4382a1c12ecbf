#pragma once

#include "host/host_app.h"
#include "test_account.h"

#include <QList>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <stdexcept>

class QQmlEngine;

namespace tavro::ui {
class Client;
}

namespace tavro::e2e {

class ServerProcess;

struct UiFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The program's client and main window (the interface from the compiled-in
// resources) against a test server, signed in as an account whose token it
// holds in memory, and the means to use it as a person would: find items
// by objectName, wait for them, click them. Only one per process: it
// registers the QML module.
class UiClient {
public:
    // mediaOrigin: the media server the client joins voice on, when not the
    // compiled-in one.
    UiClient(const ServerProcess& server, const TestAccount& account, QSize size = {1280, 800},
             const QUrl& mediaOrigin = {});
    ~UiClient();

    ui::Client& client() const { return *client_; }
    QQuickView& view() const { return *view_; }

    // The visible items of that name under `from` (the whole window without
    // it, popups included), in the order the visual tree holds them.
    QList<QQuickItem*> all(const QString& name, QQuickItem* from = nullptr) const;
    // The first visible one, waiting up to `ms` for it; throws without one.
    QQuickItem* await(const QString& name, int ms = 15000) const;
    // The first visible one whose property `property` reads `value`.
    QQuickItem* awaitWith(const QString& name, const char* property, const QVariant& value,
                          int ms = 15000) const;
    // Waits until the router shows this location.
    void awaitLocation(const QString& location, int ms = 15000) const;
    // The first visible one once it stands still (a popup laid out and done
    // sliding in).
    QQuickItem* awaitStill(const QString& name, int ms = 15000) const;
    void click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) const;

private:
    host::HostApp host_{host::HostApp::Services{}};
    std::unique_ptr<QQmlEngine> engine_;
    ui::Client* client_ = nullptr; // owned by the engine
    std::unique_ptr<QQuickView> view_;
};

} // namespace tavro::e2e

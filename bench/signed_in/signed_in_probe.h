#pragma once
// Watches a signed-in start of the real client and prints one line to stdout
// at each point the benchmark times:
//   "tavro-bench: ready communities=… channels=… members=…" once READY filled
//   the workspace store;
//   "tavro-bench: shell channel=… last=…" once a frame of the main window
//   shows the shell on a channel with that channel's newest message drawn.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace tavro::host {
class HostApp;
}
namespace tavro::ui {
class Client;
}

namespace tavro::bench {

class SignedInProbe : public QObject {
public:
    SignedInProbe(ui::Client& client, host::HostApp& host, QObject* parent = nullptr);

private:
    void checkReady();
    void checkFrame();

    ui::Client& client_;
    host::HostApp& host_;
    bool ready_ = false;
    bool shown_ = false;
    QTimer findWindow_;
    QPointer<QQuickWindow> window_;
};

} // namespace tavro::bench

#pragma once
// Drives the real client's window through the channel view's figures, then
// quits; prints one line per figure, tab-separated like bench-store:
//   figure  median  min  max  unit  ratio-to-baseline  baseline
#include "scripted_http_server.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

namespace tavro::host {
class HostApp;
}
namespace tavro::ui {
class Client;
}

namespace tavro::bench {

class ChannelBench : public QObject {
public:
    static constexpr int longHistory = 10'000;

    ChannelBench(ui::Client& client, host::HostApp& host,
                 net::testing::ScriptedHttpServer& service);

private:
    using Step = std::function<void()>;
    // Runs `then` at the first frame after which `shown` holds (or after 20 s).
    void whenShown(std::function<bool()> shown, Step then);
    void start();
    // Loads these histories into the store one after another.
    void load(QStringList channels, Step then);
    void openRound(int round);
    // Opens each from the lobby, timing it to the frame that shows its end.
    void measureEach(QStringList channels, Step then);
    void burst();
    void printOpenings();
    // Frame figures of what was recorded since the last call.
    void printFrames(const QByteArray& what);
    // The member list of the community's 2,000 members scrolled from top to end.
    void scrollMembers();
    void finish();
    void open(const QString& channelId);

    ui::Client& client_;
    host::HostApp& host_;
    QPointer<QQuickWindow> window_;
    QTimer findWindow_;
    QElapsedTimer clock_;
    std::map<QString, std::vector<double>> openMs_, rss_; // by channel
    std::vector<qint64> frames_;                          // frame swaps during the burst, ns
    std::vector<qint64> renders_; // time from sync to swap of each frame, ns
    qint64 syncAt_ = 0;
    int nextId_ = 0;
};

// The scripted service the bench's client talks to: the signed-in user, a
// long history for "long", one page for "page" and none for "empty".
void scriptService(net::testing::ScriptedHttpServer& service);

} // namespace tavro::bench

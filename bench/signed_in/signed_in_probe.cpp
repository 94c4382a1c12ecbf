/*
 * Prints two timing lines during a signed-in start of the client. The first comes when the
 * workspace store first holds communities, the second when a swapped frame of the main window
 * shows the current channel's newest message. Each check sets its flag before printing, so each
 * line appears at most once.
 */
#include "signed_in_probe.h"

#include "host/host_app.h"
#include "host/main_window.h"
#include "ui/client.h"
#include "ui/shell/shell_routes.h"
#include "visible_items.h"

#include <QQuickItem>

#include <cstdio>

namespace tavro::bench {

namespace {
// Flushing at once lets a process reading the pipe see the line as soon as it is printed.
void say(const QString& line) {
    std::printf("tavro-bench: %s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

SignedInProbe::SignedInProbe(ui::Client& client, host::HostApp& host, QObject* parent)
    : QObject(parent), client_(client), host_(host) {
    // READY replaces every list; look once they all changed.
    connect(&client_.workspace, &state::WorkspaceStore::membersChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { checkReady(); }); });
    // The window is made after the client; watch its frames once it exists.
    findWindow_.setInterval(10);
    // Polls every 10 ms until the host has a window with the main window's label, then follows
    // that window's frame swaps instead.
    connect(&findWindow_, &QTimer::timeout, this, [this] {
        window_ = host_.window(QString::fromLatin1(host::MainWindowSpec::label));
        if (!window_) return;
        findWindow_.stop();
        connect(window_, &QQuickWindow::frameSwapped, this, [this] { checkFrame(); });
    });
    findWindow_.start();
}

void SignedInProbe::checkReady() {
    // An empty community list means READY has not filled the store yet, so a later change tries
    // again.
    if (ready_ || client_.workspace.communities().isEmpty()) return;
    ready_ = true;
    say(QStringLiteral("ready communities=%1 channels=%2 members=%3")
            .arg(client_.workspace.communities().size())
            .arg(client_.workspace.channels().size())
            .arg(client_.workspace.members().size()));
}

void SignedInProbe::checkFrame() {
    if (shown_ || !window_) return;
    const ui::ShellRoute route = ui::chooseShellPage(client_.router.path());
    // Until the router is on a channel page whose history is loaded, each frame returns early and
    // the next swap checks again.
    if (route.page != ui::ShellPage::Channel) return;
    const auto* history = client_.workspace.messages(route.channelId);
    if (!history || history->isEmpty()) return;
    const QString last = history->last().id;
    // If the newest message's item is not found yet, shown_ stays false and the next frame checks
    // again.
    if (!showsItem(window_->contentItem(), QStringLiteral("message-item"), "messageId", last)) return;
    shown_ = true;
    say(QStringLiteral("shell channel=%1 last=%2 messages=%3").arg(route.channelId, last).arg(history->size()));
}

} // namespace tavro::bench

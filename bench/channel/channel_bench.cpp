/*
 * Measures the client's channel view by driving its real window with scripted data and printing
 * tab-separated figures. scriptService answers the HTTP calls with fixed histories. ChannelBench
 * waits for the main window and a signed-in session, then feeds a READY event and loads every
 * measured history. From there a chain of callbacks runs six rounds of timed channel openings with
 * memory samples, a ten-second message burst that records frame times, a member list scroll, and a
 * final check that sets the exit code. whenShown moves the chain from one step to the next once a
 * frame shows the expected view.
 */
#include "channel_bench.h"

#include "host/host_app.h"
#include "host/main_window.h"
#include "ui/client.h"
#include "ui/shell/shell_routes.h"
#include "visible_items.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <algorithm>
#include <cstdio>

namespace tavro::bench {

namespace {

const QString community = QStringLiteral("c1");
const QString lobby = QStringLiteral("lobby");
const QString longChannel = QStringLiteral("long");
const QString emptyChannel = QStringLiteral("empty");
// One page of history: as many rows drawn as the long channel, 1% of its
// messages. The long channel's opening is compared with it too, to tell
// the rows on screen from the history behind them.
const QString pageChannel = QStringLiteral("page");
constexpr int pageHistory = 100;
// The channels timed on opening; openRound rotates this order.
const QStringList measured{emptyChannel, pageChannel, longChannel};
// The community's members, a third of them online, for the member list's
// scrolling; and how far it moves each frame.
constexpr int memberCount = 2'000;
// Pixels added to the member list's contentY at each frame in scrollMembers.
constexpr double scrollPerFrame = 120;

QJsonObject author(int i) {
    // Authors cycle through 40 users: message 45 is by u5, shown as Member 5.
    const QString id = QStringLiteral("u%1").arg(i % 40);
    return {{"id", id}, {"username", id}, {"displayName", QStringLiteral("Member %1").arg(i % 40)}};
}

QJsonObject message(int i, const QString& channel) {
    // Ids start at 1,000,000 plus the index. createdAt values are 30 s apart from a fixed base,
    // and every 40th message (index 0, 40, …) carries one reaction from u1.
    QJsonObject m{
        {"id", QString::number(1'000'000 + i)},
        {"channelId", channel},
        {"authorId", QStringLiteral("u%1").arg(i % 40)},
        {"author", author(i)},
        {"content",
         QStringLiteral("Message %1: about as long as people write them, now and then longer.")
             .arg(i)},
        {"createdAt", QDateTime::fromSecsSinceEpoch(1'800'000'000 + i * 30, Qt::UTC)
                          .toString(Qt::ISODateWithMs)},
        {"editedAt", QJsonValue()},
        {"reactions", i % 40 == 0
                          ? QJsonArray{QJsonObject{{"emoji", "👍"}, {"userIds", QJsonArray{"u1"}}}}
                          : QJsonArray{}},
        {"replyTo", QJsonValue()}};
    return m;
}

QByteArray json(const QJsonValue& value) {
    // Serialises compactly; a value that is neither an array nor an object comes out as an empty
    // object.
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

struct Stats {
    double median, min, max;
};
Stats stats(std::vector<double> v) {
    if (v.empty()) return {0, 0, 0};
    std::sort(v.begin(), v.end());
    // The median is taken at index size/2, the upper middle value when the count is even: 6 values
    // give the fourth smallest. An empty set gives all zeros.
    return {v[v.size() / 2], v.front(), v.back()};
}
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank with rounding: 10 values at p = 0.99 give 8.91 + 0.5, so index 9, the largest.
    // The min keeps the index in range, and an empty set gives 0.
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
void print(const QByteArray& figure, Stats s, const char* unit, const char* baseline = "",
           double base = 0) {
    // The ratio column is the median over base to two decimals, and it is blank when no baseline
    // is given.
    std::printf("%s\t%.3f\t%.3f\t%.3f\t%s\t%s\t%s\n", figure.constData(), s.median, s.min, s.max,
                unit, base > 0 ? QByteArray::number(s.median / base, 'f', 2).constData() : "",
                baseline);
    // Flushed so each figure reaches a pipe as soon as it is printed.
    std::fflush(stdout);
}

} // namespace

void scriptService(net::testing::ScriptedHttpServer& service) {
    QJsonArray history, page;
    for (int i = 0; i < ChannelBench::longHistory; ++i)
        history.append(message(i, longChannel));
    for (int i = 0; i < pageHistory; ++i)
        page.append(message(i, pageChannel));
    // Both histories are serialised once here and copied into the handler, so no answer rebuilds
    // them.
    const QByteArray longAnswer = json(history);
    const QByteArray pageAnswer = json(page);
    service.answer([longAnswer,
                    pageAnswer](const net::testing::SeenRequest& r) -> net::testing::ScriptedReply {
        // The query string is cut off before matching, so "/api/channels/page/messages?before=x"
        // still matches its path.
        const QByteArray path =
            r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?'));
        if (path == "/api/users/@me")
            return {200, json(QJsonObject{{"id", "u1"},
                                          {"username", "maya"},
                                          {"displayName", "Maya Lin"},
                                          {"status", "online"}})};
        // The whole long history in one answer: the store then holds all of it.
        if (path == "/api/channels/long/messages")
            return {200, r.target.contains("before=") ? "[]" : longAnswer};
        // As for the long channel, a request carrying before= (an older page) gets [], so loading
        // stops after the first answer.
        if (path == "/api/channels/page/messages")
            return {200, r.target.contains("before=") ? "[]" : pageAnswer};
        // Every other channel, the lobby and the empty one included, has no history.
        if (path.endsWith("/messages")) return {200, "[]"};
        // Any path not scripted above gets 404.
        return {404, R"({"error":"Not scripted"})"};
    });
}

ChannelBench::ChannelBench(ui::Client& client, host::HostApp& host,
                           net::testing::ScriptedHttpServer&)
    : QObject(&client)
    , client_(client)
    , host_(host) {
    // Polls every 10 ms until the main window exists and the session is signed in; start needs
    // both.
    findWindow_.setInterval(10);
    connect(&findWindow_, &QTimer::timeout, this, [this] {
        window_ = host_.window(QString::fromLatin1(host::MainWindowSpec::label));
        if (!window_ || !client_.session.signedIn()) return;
        findWindow_.stop();
        start();
    });
    findWindow_.start();
    // All timestamps in the bench are read from this clock.
    clock_.start();
}

void ChannelBench::whenShown(std::function<bool()> shown, Step then) {
    // Kept on the heap so that done, called from the frame handler, can disconnect that same
    // handler.
    auto* connection = new QMetaObject::Connection;
    auto* deadline = new QTimer(this);
    auto done = [this, connection, deadline, then] {
        disconnect(*connection);
        delete connection;
        deadline->deleteLater();
        // then is queued rather than called inside the frameSwapped handler, so it runs from the
        // event loop after the handler returns.
        QTimer::singleShot(0, this, then);
    };
    *connection = connect(window_, &QQuickWindow::frameSwapped, this, [shown, done] {
        if (shown()) done();
    });
    deadline->setSingleShot(true);
    // After 20 s the chain goes on anyway, with a warning, so one missing view does not stall the
    // run; a timing taken then includes the wait.
    connect(deadline, &QTimer::timeout, this, [done] {
        std::fputs("bench-channel: a view did not show within 20 s\n", stderr);
        done();
    });
    deadline->start(20'000);
    // Requests a frame, so frameSwapped fires even when nothing on screen changes.
    window_->update();
}

void ChannelBench::open(const QString& channelId) {
    // Only the route changes here; the router drives the view.
    client_.router.push(ui::channelLocation(community, channelId));
}

void ChannelBench::start() {
    // The workspace: one community, its lobby, the long and the empty channel.
    QJsonArray channels;
    int position = 0;
    // Positions 0 to 3, in this order.
    for (const QString& id : {lobby, longChannel, emptyChannel, pageChannel})
        channels.append(QJsonObject{{"id", id},
                                    {"communityId", community},
                                    {"name", id},
                                    {"type", "text"},
                                    {"position", position++}});
    // The signed-in user u1 comes first, so with m1 to m1999 the list holds memberCount members in
    // all.
    QJsonArray members{
        QJsonObject{{"userId", "u1"}, {"communityId", community}, {"user", author(1)}}};
    // Members whose index is a multiple of 3 (m3, m6, …) are online, about a third of them.
    for (int i = 1; i < memberCount; ++i) {
        const QString id = QStringLiteral("m%1").arg(i);
        members.append(
            QJsonObject{{"userId", id},
                        {"communityId", community},
                        {"user", QJsonObject{{"id", id},
                                             {"username", id},
                                             {"displayName", QStringLiteral("Member %1").arg(i)},
                                             {"status", i % 3 ? "offline" : "online"}}}});
    }
    // READY goes straight to the workspace, as if it had come from the gateway.
    client_.workspace.handleWSEvent(
        {QStringLiteral("READY"),
         QJsonObject{{"communities", QJsonArray{QJsonObject{
                                         {"id", community}, {"name", "Bench"}, {"ownerId", "u1"}}}},
                     {"channels", channels},
                     {"members", members}}});
    // The store holds every history before any is shown.
    load(measured, [this] {
        open(lobby);
        // The lobby has no messages, so its empty placeholder marks the first view as drawn.
        whenShown(
            [this] { return showsItem(window_->contentItem(), "messages-empty", nullptr, {}); },
            [this] { openRound(0); });
    });
}

void ChannelBench::load(QStringList channels, Step then) {
    // Recurses over a copy of the list; each step waits for the load call's finished signal, so
    // the histories load one after another.
    if (channels.isEmpty()) return then();
    const QString next = channels.takeFirst();
    connect(client_.workspace.loadMessages(next), &net::ApiCall::finished, this,
            [this, channels, then] { load(channels, then); });
}

void ChannelBench::openRound(int round) {
    // Six rounds of three channels: rotating by round % 3 puts each channel first twice, and round
    // 4 rotates by 1 to page, long, empty.
    if (round == 6) return burst();
    // Rotate which goes first; each opening starts from the lobby.
    QStringList order = measured;
    std::rotate(order.begin(), order.begin() + round % order.size(), order.end());
    measureEach(order, [this, round] { openRound(round + 1); });
}

void ChannelBench::measureEach(QStringList channels, Step then) {
    if (channels.isEmpty()) return then();
    const QString channel = channels.takeFirst();
    const auto* history = client_.workspace.messages(channel);
    // The newest stored message's id, read before opening; it is empty for the empty channel.
    const QString last = history && !history->isEmpty() ? history->last().id : QString();
    open(lobby);
    // Each opening starts once the router has reached the lobby, so every timing covers the same
    // switch.
    whenShown([this] { return client_.router.path().endsWith(lobby); },
              [this, channel, last, channels, then] {
                  // Timing starts just before the route is pushed.
                  const qint64 from = clock_.nsecsElapsed();
                  open(channel);
                  whenShown(
                      [this, channel, last] {
                          // A channel counts as shown at the frame holding its newest message. For
                          // the empty channel, the placeholder text alone could still be the
                          // lobby's, so the route must also have reached the channel.
                          return !last.isEmpty() ? showsItem(window_->contentItem(), "message-item",
                                                             "messageId", last)
                                                 : showsItem(window_->contentItem(),
                                                             "messages-empty-text", nullptr, {}) &&
                                                       client_.router.path().endsWith(channel);
                      },
                      [this, channel, from, channels, then] {
                          // Nanoseconds to milliseconds.
                          openMs_[channel].push_back(double(clock_.nsecsElapsed() - from) / 1e6);
                          // Memory is sampled 500 ms after the frame, once per opening, so openMs_
                          // and rss_ each get one entry per round for every channel.
                          QTimer::singleShot(500, this, [this, channel, channels, then] {
                              rss_[channel].push_back(residentMiB());
                              measureEach(channels, then);
                          });
                      });
              });
}

void ChannelBench::burst() {
    open(longChannel);
    // A direct connection takes the time on the thread that emits the signal, at the sync itself,
    // not when the main loop gets to it.
    connect(
        window_, &QQuickWindow::beforeSynchronizing, this,
        [this] { syncAt_ = clock_.nsecsElapsed(); }, Qt::DirectConnection);
    connect(
        window_, &QQuickWindow::frameSwapped, this,
        [this] {
            const qint64 now = clock_.nsecsElapsed();
            frames_.push_back(now);
            // Render time is the swap minus the last sync; nothing is recorded until a first sync
            // sets syncAt_.
            if (syncAt_) renders_.push_back(now - syncAt_);
        },
        Qt::DirectConnection);
    // 200 messages a second for 10 seconds, the view following the end.
    auto* feed = new QTimer(this);
    // A 5 ms interval gives 200 messages a second, and 2,000 messages take 10 s.
    feed->setInterval(5);
    auto* sent = new int(0);
    connect(feed, &QTimer::timeout, this, [this, feed, sent] {
        // Ticks 1 to 2,000 each send one message; tick 2,001 stops the feed.
        if (++*sent > 2000) {
            feed->stop();
            // Waits 500 ms so the last messages are drawn before the figures are printed.
            QTimer::singleShot(500, this, [this] {
                printOpenings();
                printFrames("burst of 200 messages/s for 10 s");
                scrollMembers();
            });
            return;
        }
        // Ids continue after the history: the first burst message has index 10,000 and id
        // 1,010,000, so each one is the newest.
        const QJsonObject m = message(longHistory + nextId_++, longChannel);
        client_.workspace.handleWSEvent({QStringLiteral("MESSAGE_CREATE"), m});
    });
    // The feed starts one second after the long channel opens, and frames recorded before then are
    // dropped, so the figures cover only the burst.
    QTimer::singleShot(1000, this, [feed, this] {
        frames_.clear();
        renders_.clear();
        feed->start();
    });
}

void ChannelBench::printOpenings() {
    const Stats empty = stats(openMs_[emptyChannel]);
    const Stats page = stats(openMs_[pageChannel]);
    print("open the empty channel, to the frame that shows it", empty, "ms");
    // The 100-message opening is also given as a ratio to the empty channel's median.
    print("open a channel holding 100 messages (one page), to the frame with the newest", page,
          "ms", "empty channel", empty.median);
    print("open a channel holding 10,000 messages, to the frame with the newest",
          stats(openMs_[longChannel]), "ms", "empty channel", empty.median);
    // The long opening is printed twice, once against each baseline.
    print("open a channel holding 10,000 messages, to the frame with the newest",
          stats(openMs_[longChannel]), "ms", "100-message channel", page.median);
    print("RSS with the empty channel open (the store holds 10,100 messages)",
          stats(rss_[emptyChannel]), "MiB");
    const auto over = [this](const QString& channel) {
        std::vector<double> extra;
        const auto& base = rss_[emptyChannel];
        // Samples are paired by round: each round's sample minus the empty channel's sample from
        // the same round. Rounds beyond the shorter list are ignored.
        for (size_t i = 0; i < std::min(rss_[channel].size(), base.size()); ++i)
            extra.push_back(rss_[channel][i] - base[i]);
        return stats(extra);
    };
    print("RSS with the 100-message channel open, over the empty one", over(pageChannel), "MiB");
    print("RSS with the 10,000-message channel open, over the empty one", over(longChannel), "MiB");
}

void ChannelBench::printFrames(const QByteArray& what) {
    std::vector<double> intervals, renders;
    // n swaps give n - 1 intervals, in ms.
    for (size_t i = 1; i < frames_.size(); ++i)
        intervals.push_back(double(frames_[i] - frames_[i - 1]) / 1e6);
    for (qint64 r : renders_)
        renders.push_back(double(r) / 1e6);
    const double frame = 1000.0 / 60;
    // A frame is 16.67 ms, so any interval above 25 ms counts as late.
    const auto dropped = std::count_if(intervals.begin(), intervals.end(),
                                       [&](double v) { return v > 1.5 * frame; });
    // Only the median column carries the figure; min and max print as 0.
    print(what + ": frame p50", {percentile(renders, 0.5), 0, 0}, "ms to draw");
    print(what + ": frame p99", {percentile(renders, 0.99), 0, 0}, "ms to draw",
          "a 60 Hz frame (16.7 ms)", frame);
    print(what + ": frame interval p50", {percentile(intervals, 0.5), 0, 0}, "ms");
    print(what + ": frame interval p99", {percentile(intervals, 0.99), 0, 0}, "ms");
    print(what + ": frames later than 1.5 frames", {double(dropped), 0, 0},
          QByteArray("of " + QByteArray::number(qsizetype(intervals.size())) + " frames")
              .constData());
    // Cleared so the next call covers only what is recorded after this one.
    frames_.clear();
    renders_.clear();
}

void ChannelBench::scrollMembers() {
    // Looked up by objectName; if it is absent, the scroll figures are skipped.
    auto* list =
        window_->contentItem()->findChild<QQuickItem*>(QStringLiteral("member-list-scroll"));
    if (!list) {
        std::fputs("bench-channel: no member list\n", stderr);
        return finish();
    }
    // From the top to the end, one step a frame, as a fast flick would.
    list->setProperty("contentY", 0);
    // Kept on the heap so the handler can disconnect itself. The connection is queued, so each
    // step runs from the event loop after the swap signal rather than inside it.
    auto* step = new QMetaObject::Connection;
    *step = connect(
        window_, &QQuickWindow::frameSwapped, this,
        [this, list, step] {
            // The end is contentHeight minus the visible height. With an end of 2,000 px, 16 steps
            // reach 1,920 and the 17th is clamped to 2,000.
            const double end = list->property("contentHeight").toDouble() - list->height();
            const double next =
                std::min(end, list->property("contentY").toDouble() + scrollPerFrame);
            // Stops at the first frame after contentY has reached the end, and the printed
            // distance is that end.
            if (list->property("contentY").toDouble() >= end) {
                disconnect(*step);
                delete step;
                std::printf("# the member list scrolled through %d members, %.0f px\n", memberCount,
                            end);
                printFrames("member list of 2,000 scrolled 120 px a frame");
                return finish();
            }
            list->setProperty("contentY", next);
        },
        Qt::QueuedConnection);
    // Cleared so only frames of the scroll count; update then triggers the first frame.
    frames_.clear();
    renders_.clear();
    window_->update();
}

void ChannelBench::finish() {
    // The run passes only if the long channel's newest message, the last one from the burst, is on
    // screen; exit code 0 if it is and 1 if not.
    const bool atEnd = showsItem(window_->contentItem(), "message-item", "messageId",
                                 client_.workspace.messages(longChannel)->last().id);
    std::printf("# the list %s the newest message after the burst\n",
                atEnd ? "shows" : "does NOT show");
    std::fflush(stdout);
    QCoreApplication::exit(atEnd ? 0 : 1);
}

} // namespace tavro::bench

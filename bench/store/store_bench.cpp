// bench-store: prints one line per figure, tab-separated:
//   figure  median  min  max  unit  ratio-to-baseline  baseline
// Figures come from the same process and run, so only their ratios count.
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/frame_decoder.h"
#include "net/gateway/gateway_client.h"
#include "net/gateway/ready_snapshot.h"
#include "net/secrets/secret_store.h"
#include "net/time/manual_timer_source.h"
#include "scripted_http_server.h"
#include "state/models/conversation_model.h"
#include "state/models/workspace_models.h"
#include "state/workspace_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavro;

namespace {

// Summary of one figure's samples, in whatever unit the caller prints beside them.
struct Stats {
    double median, min, max;
};

// Takes the samples by value, so sorting leaves the caller's vector untouched. The median is the
// element at size/2, which for an even count is the upper of the two middle values: 30 samples
// give index 15, the sixteenth smallest. Every call here passes at least seven samples.
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// The ratio column is the median divided by base, with two decimals, and is filled only when base
// > 0. A figure printed without a baseline therefore leaves both the ratio and baseline columns
// empty, e.g. median 3.0 over base 1.5 prints 2.00.
void print(const char* figure, Stats s, const char* unit, const char* baseline = "",
           double base = 0) {
    std::printf("%s\t%.3f\t%.3f\t%.3f\t%s\t%s\t%s\n", figure, s.median, s.min, s.max, unit,
                base > 0 ? QByteArray::number(s.median / base, 'f', 2).constData() : "", baseline);
}

// Adding 1,000,000 keeps every id numeric and distinct for each i. Author ids cycle through 50
// users (i % 50), and all other fields are fixed, so messages differ only in id, author and
// channel.
QJsonObject message(int i, const QString& channel) {
    return {{"id", QString::number(1'000'000 + i)},
            {"channelId", channel},
            {"authorId", "u" + QString::number(i % 50)},
            {"author", QJsonObject{{"id", "u" + QString::number(i % 50)},
                                   {"username", "user"},
                                   {"displayName", "User"}}},
            {"content", "A message of ordinary length, about as long as people write them."},
            {"createdAt", "2026-12-15T06:24:38.123Z"},
            {"editedAt", QJsonValue()},
            {"reactions", QJsonArray{}}};
}

// Each of the 100 communities gets one category, 20 channels and 200 members. Every fifth channel
// (ch % 5 == 0) is voice, so there are 4 voice and 16 text per community. Every third member is
// online, and the totals match the label of the last figure: 2,000 channels and 20,000 members.
QJsonObject largeReady() {
    QJsonArray communities, channels, categories, members;
    for (int c = 0; c < 100; ++c) {
        const QString cid = "c" + QString::number(c);
        communities.append(
            QJsonObject{{"id", cid}, {"name", "Community " + cid}, {"ownerId", "u0"}});
        categories.append(QJsonObject{
            {"id", "k" + cid}, {"communityId", cid}, {"name", "General"}, {"position", 0}});
        for (int ch = 0; ch < 20; ++ch)
            channels.append(QJsonObject{{"id", cid + "-" + QString::number(ch)},
                                        {"communityId", cid},
                                        {"name", "channel-" + QString::number(ch)},
                                        {"type", ch % 5 ? "text" : "voice"},
                                        {"categoryId", "k" + cid},
                                        {"position", ch}});
        for (int m = 0; m < 200; ++m) {
            // c * 200 + m gives each member across all communities a distinct id, u0 up to u19999.
            const QString uid = "u" + QString::number(c * 200 + m);
            members.append(
                QJsonObject{{"userId", uid},
                            {"communityId", cid},
                            {"roles", QJsonArray{}},
                            {"user", QJsonObject{{"id", uid},
                                                 {"username", uid},
                                                 {"displayName", "User " + uid},
                                                 {"status", m % 3 ? "offline" : "online"},
                                                 {"avatarUrl", QJsonValue()}}}});
        }
    }
    return {{"communities", communities}, {"channels", channels},    {"categories", categories},
            {"members", members},         {"dmConvs", QJsonArray{}}, {"voiceStates", QJsonArray{}}};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The "big" channel holds 50,000 messages and "medium" a tenth of that, 5,000.
    constexpr int big = 50'000;

    net::testing::ScriptedHttpServer server;
    auto history = [](int count, const QString& channel) {
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(message(i, channel));
        return QJsonDocument(list).toJson(QJsonDocument::Compact);
    };
    const QByteArray bigHistory = history(big, "big"), mediumHistory = history(big / 10, "medium");
    // Any request whose target names neither channel gets an empty list, which is how "empty"
    // loads zero messages.
    server.answer([&](const net::testing::SeenRequest& r) {
        if (r.target.contains("/big/")) return net::testing::ScriptedReply{200, bigHistory};
        if (r.target.contains("/medium/")) return net::testing::ScriptedReply{200, mediumHistory};
        return net::testing::ScriptedReply{200, "[]"};
    });
    net::MemorySecretStore secrets(QStringLiteral("token"));
    net::ApiClient client(server.origin(), secrets);
    net::ServiceApi api(client);
    net::ManualTimerSource timers(0);
    net::GatewayClient gateway(QUrl("ws://127.0.0.1:1/ws"), timers);
    state::WorkspaceStore store(api, gateway, timers, [] { return QStringLiteral("u0"); });

    // Each load spins its own event loop until its result arrives, so all three histories are in
    // the store before anything is timed.
    for (const char* channel : {"big", "medium", "empty"}) {
        QEventLoop loop;
        store.loadMessages(channel)->then(&loop, [&](const net::ApiResult&) { loop.quit(); });
        loop.exec();
    }
    // Without the full history the 50,000-message figures would be timing a smaller channel, so
    // the run stops with status 1.
    if (!store.messages("big") || store.messages("big")->size() != big) {
        std::fprintf(stderr, "bench-store: the large history did not load\n");
        return 1;
    }
    // The channels are open in views.
    using View = state::ConversationModel<net::Message>;
    View bigView(store.channelMessages()), mediumView(store.channelMessages()),
        emptyView(store.channelMessages());
    bigView.setConversationKey("big");
    mediumView.setConversationKey("medium");
    emptyView.setConversationKey("empty");

    // MESSAGE_CREATE: rounds of 200 events, the channels interleaved.
    const QStringList channels{"empty", "medium", "big"};
    std::vector<std::vector<double>> perChannel(channels.size());
    // New ids continue after the loaded ones (index 50,000 upward), so no created message repeats
    // a loaded id.
    int next = big;
    for (int round = 0; round < 30; ++round) {
        for (int k = 0; k < channels.size(); ++k) {
            // Round 0 runs empty, medium, big; round 1 runs medium, big, empty; round 2 runs big,
            // empty, medium. Over 30 rounds each channel goes first 10 times.
            const int c = (k + round) % int(channels.size()); // no channel always goes first
            // The events are built before the timer starts, so building the JSON is not part of
            // the figure.
            std::vector<net::GatewayMessage> events;
            for (int i = 0; i < 200; ++i)
                events.push_back({"MESSAGE_CREATE", message(next++, channels[c])});
            QElapsedTimer t;
            t.start();
            for (const auto& e : events)
                store.handleWSEvent(e);
            // Nanoseconds for the batch, divided by 200 events and by 1000, give microseconds per
            // event: 400,000 ns gives 2.0 us/event. Each channel collects 30 samples.
            perChannel[c].push_back(double(t.nsecsElapsed()) / 200 / 1000.0);
        }
    }
    const Stats empty = stats(perChannel[0]);
    print("MESSAGE_CREATE into an empty channel", empty, "us/event");
    print("MESSAGE_CREATE into a 5,000-message channel", stats(perChannel[1]), "us/event",
          "empty channel", empty.median);
    print("MESSAGE_CREATE into a 50,000-message channel", stats(perChannel[2]), "us/event",
          "empty channel", empty.median);
    // The 50,000-message figure is printed a second time against the 5,000-message median, so its
    // ratio shows the growth from 5,000 to 50,000 alone.
    print("MESSAGE_CREATE into a 50,000-message channel", stats(perChannel[2]), "us/event",
          "5,000-message channel", stats(perChannel[1]).median);

    // READY of a large workspace, with the sidebar and member list models open.
    state::ChannelListModel channelsView(&store);
    // "c0" is the first community in largeReady, so both models are set on data that every READY
    // replaces.
    channelsView.setFilter("c0");
    state::MemberListModel membersView(&store);
    membersView.setFilter("c0");
    // The frame as it arrives; the decoder reads it (and its records) off the
    // interface thread, so what the interface thread pays is the reducer.
    const QString frame = net::GatewayMessage{"READY", largeReady()}.toFrame();
    // The frame is decoded once, before the loop, so the timed READY handling starts from records.
    // The result is dereferenced without a check.
    const net::GatewayMessage ready = *net::FrameDecoder::read(frame);
    // A READY with an empty payload is what empties the store between large rounds.
    const net::GatewayMessage emptyReady = *net::FrameDecoder::read(R"({"op":"READY","d":{}})");
    std::vector<double> large, small, decode;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer t;
        t.start();
        store.handleWSEvent(ready);
        large.push_back(double(t.nsecsElapsed()) / 1e6);
        // The time up to the next restart is discarded: it covers tearing down the large
        // workspace, which belongs to neither figure.
        t.restart();
        store.handleWSEvent(emptyReady);
        store.handleWSEvent(emptyReady); // the second one finds nothing to free
        t.restart();
        store.handleWSEvent(emptyReady);
        small.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        // Decoding is timed on its own, apart from the store, giving seven samples like the other
        // two READY figures.
        auto decoded = net::FrameDecoder::read(frame);
        decode.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("# READY frame: %lld characters\n", (long long)frame.size());
    print("READY frame read into records (worker thread)", stats(decode), "ms");
    print("READY applied, empty", stats(small), "ms");
    // The baseline is 16.7 ms, about one frame at 60 Hz; a ratio above 1 means applying READY
    // takes longer than a frame.
    print("READY applied, 100 communities / 2,000 channels / 20,000 members", stats(large), "ms",
          "16.7 ms frame", 16.7);
    return 0;
}

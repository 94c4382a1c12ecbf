/*
 * Sets up a WorkspaceStore for tests, wired through ApiClient and ServiceApi to a scripted HTTP
 * server, with a gateway client on virtual time. Tests build payloads as single-quoted JSON
 * through obj and frame, and push them into the store's handleWSEvent as the gateway would.
 * ready() feeds the shared READY that most tests start from. dumpField turns a store field into
 * one comma-joined string, so a whole field can be compared with a single QCOMPARE.
 */
#pragma once

#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"
#include "net/time/manual_timer_source.h"
#include "scripted_http_server.h"
#include "state/workspace_store.h"

#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace tavro::state::testing {

// JSON written with single quotes, so test tables stay readable.
inline QJsonObject obj(QString text) {
    // Every single quote becomes a double quote, so payload text can't contain an apostrophe. Text
    // that still fails to parse yields an empty object.
    return QJsonDocument::fromJson(text.replace(QLatin1Char('\''), QLatin1Char('"')).toUtf8()).object();
}

inline net::GatewayMessage frame(const QString& op, const QString& d) { return {op, obj(d)}; }

// A store wired to a scripted service, a gateway that never connects, and
// virtual time. Histories for "ch1" and the DM with "u2" answer as scripted.
struct WorkspaceFixture {
    net::testing::ScriptedHttpServer server;
    net::MemorySecretStore secrets{QStringLiteral("token")};
    net::ApiClient client{server.origin(), secrets};
    net::ServiceApi api{client};
    net::ManualTimerSource timers{1'000'000};
    net::GatewayClient gateway{QUrl(QStringLiteral("ws://127.0.0.1:1/ws")), timers};
    QString signedIn = QStringLiteral("u1");
    // The store reads the signed-in id through this lambda on each call, so a test that changes
    // signedIn changes what the store sees next.
    WorkspaceStore store{api, gateway, timers, [this] { return signedIn; }};

    // The READY every test starts from.
    static QString readyPayload() {
        // In this READY, u1 owns c1, ch2 is a voice channel where u2 sits, and the DM's id is its
        // two participant ids joined by a colon.
        return "{'communities':[{'id':'c1','name':'Ink Lab','ownerId':'u1'},{'id':'c2','name':'Retro'}],"
               "'channels':[{'id':'ch1','communityId':'c1','name':'general','type':'text'},"
               "{'id':'ch2','communityId':'c1','name':'lounge','type':'voice'},"
               "{'id':'ch3','communityId':'c2','name':'chat','type':'text'}],"
               "'categories':[{'id':'k1','communityId':'c1','name':'Projects'}],"
               "'members':[{'userId':'u1','communityId':'c1','roles':[],'user':{'id':'u1','status':'online'}},"
               "{'userId':'u2','communityId':'c1','roles':['mod'],'user':{'id':'u2','status':'idle'}},"
               "{'userId':'u1','communityId':'c2','roles':[],'user':{'id':'u1','status':'dnd'}}],"
               "'dmConvs':[{'id':'u1:u2','participantIds':['u1','u2'],'lastMessage':null}],"
               "'voiceStates':[{'userId':'u2','channelId':'ch2','isMuted':false}]}";
    }
    // extra goes right after the reactions array, so it must start with a comma, as in
    // ",'editedAt':'…'".
    static QString message(const QString& id, const QString& channel, const QString& extra = {}) {
        return QStringLiteral("{'id':'%1','channelId':'%2','authorId':'u2','content':'hi %1',"
                              "'createdAt':'2026-12-15T06:24:38.123Z','reactions':[]%3}")
            .arg(id, channel, extra);
    }

    void ready() { store.handleWSEvent(frame(QStringLiteral("READY"), readyPayload())); }
};

// Compact views of the store's fields, for comparing against a table.
inline QString dumpField(const WorkspaceStore& s, const QString& field) {
    // Each field name matches one branch, and an unknown name yields an empty string.
    QStringList out;
    if (field == "communities")
        for (const auto& c : s.communities()) out << c.id + (c.name.isEmpty() ? "" : "=" + c.name);
    if (field == "channels")
        for (const auto& c : s.channels()) out << c.id;
    if (field == "categories")
        for (const auto& c : s.categories()) out << c.id;
    if (field == "members")
        for (const auto& m : s.members()) out << m.communityId + "/" + m.userId + (m.roles.isEmpty() ? "" : "[" + m.roles.join(',') + "]");
    if (field == "voice")
        for (const auto& v : s.voiceStates()) out << v.userId + "@" + v.channelId + (v.isMuted ? "(muted)" : "");
    if (field == "presence") {
        for (auto it = s.presence().cbegin(); it != s.presence().cend(); ++it)
            out << it.key() + "=" + net::presenceStatusText(it.value());
        // Sorted so the result does not depend on the presence container's iteration order.
        out.sort();
    }
    if (field == "dmConvs")
        for (const auto& c : s.dmConvs()) out << c.id + (c.lastMessage ? "(" + c.lastMessage->id + ")" : "");
    if (field.startsWith("messages:")) {
        // mid(9) strips "messages:". A channel with no list gives "none", which differs from an
        // empty list (an empty string).
        const auto* list = s.messages(field.mid(9));
        if (!list) return "none";
        for (const auto& m : *list) {
            QString entry = m.id;
            // A "*" marks an edited message. Each reaction adds " emoji:users", e.g. "m1 👍:u1" or
            // "m1 👍:u1+u2".
            if (m.isEdited()) entry += "*";
            for (const auto& r : m.reactions) entry += " " + r.emoji + ":" + r.userIds.join('+');
            out << entry;
        }
    }
    if (field.startsWith("dm:")) {
        // mid(3) strips "dm:"; a missing list gives "none", as above.
        const auto* list = s.dmMessages(field.mid(3));
        if (!list) return "none";
        for (const auto& m : *list) out << m.id;
    }
    return out.join(',');
}

} // namespace tavro::state::testing

#include "signed_in_probe.h"

#include "net/api/api_call.h"
#include "state/workspace_store.h"

#include <QTimer>

#include <cstdio>

namespace tavro::bench {

namespace {
void say(const QString& line) {
    std::printf("tavro-bench: %s\n", qPrintable(line));
    std::fflush(stdout);
}
} // namespace

SignedInProbe::SignedInProbe(state::WorkspaceStore& workspace, QObject* parent)
    : QObject(parent)
    , workspace_(workspace) {
    // READY replaces every list; look once they all changed.
    connect(&workspace_, &state::WorkspaceStore::membersChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { checkReady(); }); });
}

void SignedInProbe::checkReady() {
    if (ready_ || workspace_.communities().isEmpty()) return;
    ready_ = true;
    say(QStringLiteral("ready communities=%1 channels=%2 members=%3")
            .arg(workspace_.communities().size())
            .arg(workspace_.channels().size())
            .arg(workspace_.members().size()));
    QString channelId = firstChannelId(workspace_);
    if (channelId.isEmpty()) {
        say(QStringLiteral("history-failed no channel"));
        return;
    }
    workspace_.loadMessages(channelId)->then(this, [this, channelId](const net::ApiResult& result) {
        const auto* history = workspace_.messages(channelId);
        if (!result.ok || !history || history->isEmpty()) {
            say(QStringLiteral("history-failed %1").arg(result.ok ? QStringLiteral("empty")
                                                                    : result.error));
            return;
        }
        say(QStringLiteral("history messages=%1 last=%2").arg(history->size()).arg(history->last().id));
    });
}

QString firstChannelId(const state::WorkspaceStore& workspace) {
    if (workspace.communities().isEmpty()) return {};
    const QString community = workspace.communities().first().id;
    QString fallback;
    for (const auto& channel : workspace.channels()) {
        if (channel.communityId != community) continue;
        if (channel.type == net::ChannelType::Text) return channel.id;
        if (fallback.isEmpty()) fallback = channel.id;
    }
    return fallback;
}

} // namespace tavro::bench

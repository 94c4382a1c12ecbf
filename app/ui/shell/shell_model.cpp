/*
 * Drives the signed-in shell: reads the router's path into a shell page, applies that page's
 * redirects, and exposes the current community and channel from the workspace store. update runs
 * on attach and on router, community, channel and user changes; navigation pushes a location only
 * when it differs from the current one. It also keeps one community list model per store and turns
 * voice join and leave into navigation plus signals.
 */
#include "ui/shell/shell_model.h"

#include "ui/top_level_routes.h"
#include "ui/view_rules.h"

#include <chrono>

namespace tavro::ui {

ShellModel::ShellModel(QObject* parent)
    : WorkspaceViewModel(parent) {}

ShellModel::~ShellModel() = default;

void ShellModel::setRouter(Router* router) {
    if (router_ == router) return;
    // The old router's connection is cut first so a replaced router no longer triggers update.
    disconnect(routerConnection_);
    router_ = router;
    if (router_) routerConnection_ = connect(router_, &Router::changed, this, &ShellModel::update);
    update();
    emit dependenciesChanged();
}

void ShellModel::setTimers(TimerSourceHandle* timers) {
    if (timers_ == timers) return;
    timers_ = timers;
    emit dependenciesChanged();
}

void ShellModel::setVoice(voice::VoiceServices* voice) {
    if (voice_ == voice) return;
    voice_ = voice;
    emit dependenciesChanged();
}

void ShellModel::attach() {
    auto* store = workspace();
    if (store != communitiesStore_) {
        // Views hold the old model until told; it goes once they let go.
        if (communities_) communities_.release()->deleteLater();
        communities_.reset(store ? new state::CommunityListModel(store) : nullptr);
        communitiesStore_ = store;
        emit communitiesChanged();
    }
    follow(store, &state::WorkspaceStore::communitiesChanged, [this] { update(); });
    follow(store, &state::WorkspaceStore::channelsChanged, [this] { update(); });
    follow(store, &state::WorkspaceStore::dmConvsChanged, [this] { emit changed(); });
    // A community the server dropped the user from is left for home.
    follow(store, &state::WorkspaceStore::removedFromCommunity, [this](const QString& id) {
        // Only a shell on that community's channel page is sent home; other pages stay put.
        if (router_ && route_.page == ShellPage::Channel && route_.communityId == id)
            router_->replace(QStringLiteral("/"));
    });
    follow(session(), &state::SessionStore::userChanged, [this] { update(); });
    update();
}

QAbstractItemModel* ShellModel::communities() const {
    return communities_.get();
}

bool ShellModel::communityKnown() const {
    if (!workspace()) return false;
    const auto& list = workspace()->communities();
    return std::any_of(list.cbegin(), list.cend(),
                       [&](const auto& c) { return c.id == route_.communityId; });
}

QString ShellModel::communityName() const {
    if (!workspace()) return {};
    for (const auto& c : workspace()->communities())
        if (c.id == route_.communityId) return c.name;
    return {};
}

QString ShellModel::channelTitle() const {
    if (!channel_) return communityName();
    const bool text = channel_->type == net::ChannelType::Text;
    // Text channels get a # prefix, others a speaker; a channel page whose channel is not in the
    // store falls back to the community name.
    return (text ? QStringLiteral("#") : QStringLiteral("🔊")) + u' ' + channel_->name;
}

bool ShellModel::hasConversations() const {
    return workspace() && !workspace()->dmConvs().isEmpty();
}

void ShellModel::update() {
    if (!router_) return;
    // Paths of other top-level views (and every path once signed out) are not
    // the shell's to change; the root view is about to replace the shell.
    const TopLevelChoice top = chooseTopLevel(router_->path(), !selfId().isEmpty(), false);
    if (top.view != TopLevel::Shell || !top.redirect.isEmpty()) return;
    route_ = chooseShellPage(router_->path());
    if (!route_.redirect.isEmpty()) {
        router_->replace(route_.redirect); // comes back here through Router::changed
        return;
    }
    // Cleared on every pass, so it is set only when the page is Channel and the routed channel
    // exists in the store.
    channel_.reset();
    if (auto* store = workspace()) {
        // Home with at least one community forwards to the first community's first channel;
        // without such a channel the shell stays on Home.
        if (route_.page == ShellPage::Home && !store->communities().isEmpty()) {
            const QString first = store->communities().first().id;
            if (auto channel = firstChannelOf(store->channels(), first)) {
                router_->replace(channelLocation(first, channel->id));
                return;
            }
        }
        for (const auto& c : store->channels())
            if (c.id == route_.channelId && route_.page == ShellPage::Channel) channel_ = c;
    }
    emit changed();
}

void ShellModel::navigate(const QString& location) {
    // Pushing only on a different location keeps repeated clicks from stacking duplicate history
    // entries.
    if (router_ && router_->location() != location) router_->push(location);
}

void ShellModel::goHome() {
    navigate(QStringLiteral("/"));
}

void ShellModel::openDirectMessages() {
    if (!workspace() || workspace()->dmConvs().isEmpty()) return;
    const QString self = selfId();
    // Opens the first conversation's first participant other than self; a conversation holding
    // only self does nothing.
    for (const auto& id : workspace()->dmConvs().first().participantIds) {
        if (id != self) return navigate(dmLocation(id));
    }
}

void ShellModel::openCommunity(const QString& communityId) {
    if (!workspace()) return;
    if (auto channel = firstChannelOf(workspace()->channels(), communityId))
        navigate(channelLocation(communityId, channel->id));
}

void ShellModel::openChannel(const QString& communityId, const QString& channelId) {
    navigate(channelLocation(communityId, channelId));
}

void ShellModel::openDm(const QString& userId) {
    navigate(dmLocation(userId));
}

void ShellModel::joinVoice(const QString& communityId, const QString& channelId) {
    openChannel(communityId, channelId);
    if (!timers_) return;
    QPointer<ShellModel> self(this);
    // After voiceJoinDelayMs the request fires only if the model still exists and still shows that
    // voice channel, so navigating away meanwhile cancels the join.
    timers_->source().start(std::chrono::milliseconds(voiceJoinDelayMs), [self, channelId] {
        if (self && self->page() == ShellPage::Channel && self->voiceChannel() &&
            self->channelId() == channelId)
            emit self->voiceJoinRequested(channelId);
    });
}

void ShellModel::leaveVoice(const QString& communityId) {
    if (!workspace()) return;
    // voiceLeaving is emitted before the leave is sent and before moving to the community's first
    // text channel, which happens only if one exists.
    emit voiceLeaving();
    if (voice_) voice_->sendVoiceLeave();
    if (auto channel = firstTextChannelOf(workspace()->channels(), communityId))
        navigate(channelLocation(communityId, channel->id));
}

} // namespace tavro::ui

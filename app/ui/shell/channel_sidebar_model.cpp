/*
 * Rebuilds one community's sidebar from the workspace and session stores. Every followed store
 * signal, a community change and a category toggle call refresh, which finds the community, checks
 * whether it has channels and replaces the rows. Rows stay empty while the store is absent or the
 * community unknown.
 */
#include "ui/shell/channel_sidebar_model.h"

namespace tavro::ui {

ChannelSidebarModel::ChannelSidebarModel(QObject* parent)
    : WorkspaceViewModel(parent) {}

void ChannelSidebarModel::setCommunityId(const QString& id) {
    if (communityId_ == id) return;
    communityId_ = id;
    // Refreshes before communityIdChanged, so rows and header already match the new id when
    // listeners react.
    refresh();
    emit communityIdChanged();
}

bool ChannelSidebarModel::owner() const {
    return community_ && !selfId().isEmpty() && community_->ownerId == selfId();
}

void ChannelSidebarModel::toggleCategory(const QString& categoryId) {
    // remove reports whether the id was present, so a second toggle on the same category expands
    // it again.
    if (!collapsed_.remove(categoryId)) collapsed_.insert(categoryId);
    refresh();
}

void ChannelSidebarModel::attach() {
    auto* store = workspace();
    for (auto signal :
         {&state::WorkspaceStore::communitiesChanged, &state::WorkspaceStore::channelsChanged,
          &state::WorkspaceStore::categoriesChanged, &state::WorkspaceStore::voiceStatesChanged})
        follow(store, signal, [this] { refresh(); });
    follow(session(), &state::SessionStore::userChanged, [this] { refresh(); });
    refresh();
}

void ChannelSidebarModel::refresh() {
    community_.reset();
    hasChannels_ = false;
    const auto* store = workspace();
    if (store) {
        for (const auto& c : store->communities())
            if (c.id == communityId_) community_ = c;
        hasChannels_ = std::any_of(store->channels().cbegin(), store->channels().cend(),
                                   [&](const auto& c) { return c.communityId == communityId_; });
    }
    entries_.setRows(store && community_
                         ? sidebarEntries(store->channels(), store->categories(),
                                          store->voiceStates(), communityId_, collapsed_, selfId())
                         : QList<SidebarEntry>());
    emit changed();
}

} // namespace tavro::ui

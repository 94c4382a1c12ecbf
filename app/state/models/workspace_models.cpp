/*
 * Builds the store-backed list models. Each one is a RecordListModelOf with a source lambda that
 * reads one store list, a key that names rows across changes, and an optional filter field. follow
 * connects the list's change signal to refresh and fills the rows once, so each model starts
 * populated.
 */
#include "state/models/workspace_models.h"

#include "state/workspace_store.h"

namespace tavro::state {

namespace {
// connect only catches later changes, so refresh is also called once here to load the current
// list.
template <typename Model>
void follow(Model* model, WorkspaceStore* store, void (WorkspaceStore::*signal)()) {
    QObject::connect(store, signal, model, &RecordListModel::refresh);
    model->refresh();
}
// Shared filter field for records that belong to a community.
const QString& communityOf(const auto& record) {
    return record.communityId;
}
} // namespace

// No filter field is given, so any filter value is ignored and every community is listed.
CommunityListModel::CommunityListModel(WorkspaceStore* s, QObject* parent)
    : RecordListModelOf(
          [s]() -> const auto& { return s->communities(); },
          [](const net::Community& c) { return c.id; }, nullptr, parent) {
    follow(this, s, &WorkspaceStore::communitiesChanged);
}

ChannelListModel::ChannelListModel(WorkspaceStore* s, QObject* parent)
    : RecordListModelOf(
          [s]() -> const auto& { return s->channels(); },
          [](const net::Channel& c) { return c.id; }, communityOf<net::Channel>, parent) {
    follow(this, s, &WorkspaceStore::channelsChanged);
}

CategoryListModel::CategoryListModel(WorkspaceStore* s, QObject* parent)
    : RecordListModelOf(
          [s]() -> const auto& { return s->categories(); },
          [](const net::Category& c) { return c.id; }, communityOf<net::Category>, parent) {
    follow(this, s, &WorkspaceStore::categoriesChanged);
}

// The key joins community and user, for example "c1/u7". The same user is a member of several
// communities, and userId alone would repeat across them, forcing a reset on every refresh.
MemberListModel::MemberListModel(WorkspaceStore* s, QObject* parent)
    : RecordListModelOf(
          [s]() -> const auto& { return s->members(); },
          // one entry per community and user
          [](const net::Member& m) { return m.communityId + QLatin1Char('/') + m.userId; },
          communityOf<net::Member>, parent) {
    follow(this, s, &WorkspaceStore::membersChanged);
}

// Unfiltered: every conversation is listed, keyed by its id.
DmConversationListModel::DmConversationListModel(WorkspaceStore* s, QObject* parent)
    : RecordListModelOf(
          [s]() -> const auto& { return s->dmConvs(); },
          [](const net::DmConversation& c) { return c.id; }, nullptr, parent) {
    follow(this, s, &WorkspaceStore::dmConvsChanged);
}

// Keyed by user id and filtered by channelId, so setting the filter to a voice channel lists the
// voice states in that channel.
VoiceStateListModel::VoiceStateListModel(WorkspaceStore* s, QObject* parent)
    : RecordListModelOf(
          [s]() -> const auto& { return s->voiceStates(); },
          [](const net::VoiceState& v) { return v.userId; },
          [](const net::VoiceState& v) -> const QString& { return v.channelId; }, parent) {
    follow(this, s, &WorkspaceStore::voiceStatesChanged);
}

} // namespace tavro::state

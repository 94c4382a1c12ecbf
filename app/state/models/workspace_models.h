#pragma once

#include "net/records/channel.h"
#include "net/records/community.h"
#include "net/records/direct_message.h"
#include "net/records/member.h"
#include "net/records/voice_state.h"
#include "state/models/record_list_model.h"

namespace tavro::state {

class WorkspaceStore;

// The store's record lists as models, each following its list's changes.
// filter: none for communities and conversations; the community for
// channels, categories and members; the voice channel for voice states.
class CommunityListModel : public RecordListModelOf<net::Community> {
    Q_OBJECT
public:
    explicit CommunityListModel(WorkspaceStore* store, QObject* parent = nullptr);
};

class ChannelListModel : public RecordListModelOf<net::Channel> {
    Q_OBJECT
public:
    explicit ChannelListModel(WorkspaceStore* store, QObject* parent = nullptr);
};

class CategoryListModel : public RecordListModelOf<net::Category> {
    Q_OBJECT
public:
    explicit CategoryListModel(WorkspaceStore* store, QObject* parent = nullptr);
};

class MemberListModel : public RecordListModelOf<net::Member> {
    Q_OBJECT
public:
    explicit MemberListModel(WorkspaceStore* store, QObject* parent = nullptr);
};

class DmConversationListModel : public RecordListModelOf<net::DmConversation> {
    Q_OBJECT
public:
    explicit DmConversationListModel(WorkspaceStore* store, QObject* parent = nullptr);
};

class VoiceStateListModel : public RecordListModelOf<net::VoiceState> {
    Q_OBJECT
public:
    explicit VoiceStateListModel(WorkspaceStore* store, QObject* parent = nullptr);
};

} // namespace tavro::state

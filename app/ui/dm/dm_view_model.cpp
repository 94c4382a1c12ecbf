/*
 * Keeps a direct-message view in step with the workspace store. The peer's id yields the
 * conversation id, and open() points the message model at it, refreshes the peer and fetches the
 * history once per conversation. attach() rebuilds the model only when the store itself changes
 * and follows the store's signals. dmPeer prefers the conversation's participant over member
 * entries. loadsInFlight_ counts overlapping fetches, so the loading flag clears only when the
 * last one completes.
 */
#include "ui/dm/dm_view_model.h"

#include "net/api/api_call.h"

namespace tavro::ui {

std::optional<net::User> dmPeer(const QList<net::DmConversation>& conversations,
                                const QList<net::Member>& members, const QString& conversationId,
                                const QString& userId) {
    // An empty id matches nothing, not even a participant or member whose id is also empty.
    if (userId.isEmpty()) return std::nullopt;
    for (const auto& conv : conversations) {
        if (conv.id != conversationId) continue;
        for (const auto& user : conv.participants)
            if (user.id == userId) return user;
    }
    // Members are searched whatever the conversation id is, and the first match wins; two
    // communities listing the same user give the first entry.
    for (const auto& member : members)
        if (member.userId == userId) return member.user;
    return std::nullopt;
}

DmViewModel::DmViewModel(QObject* parent)
    : WorkspaceViewModel(parent) {
    // The composer's second argument is ignored; without a store or a peer no call is made and
    // nullptr is returned.
    composer_.setSend([this](const QString& text, const QString&) -> net::ApiCall* {
        if (!workspace() || userId_.isEmpty()) return nullptr;
        return workspace()->sendDM(userId_, text);
    });
}

void DmViewModel::setUserId(const QString& id) {
    if (userId_ == id) return;
    userId_ = id;
    emit userIdChanged();
    open();
}

QString DmViewModel::conversationId() const {
    // Empty until both ids are known; dmConversationId orders the pair, so both users get the same
    // id ("b" and "a" give "a:b").
    return userId_.isEmpty() || selfId().isEmpty() ? QString()
                                                   : net::dmConversationId(selfId(), userId_);
}

QString DmViewModel::peerStatus() const {
    if (!peer_) return QStringLiteral("offline");
    return net::presenceStatusText(workspace() ? workspace()->presenceOf(*peer_) : peer_->status);
}

bool DmViewModel::empty() const {
    const auto* list = workspace() ? workspace()->dmMessages(conversationId()) : nullptr;
    return !list || list->isEmpty();
}

void DmViewModel::attach() {
    auto* store = workspace();
    if (store != modelStore_) {
        // The old model is released and deleted later, so it outlives the current event;
        // messagesModelChanged fires only when the store really changed.
        if (model_) model_.release()->deleteLater();
        model_.reset(store ? new state::ConversationModel<net::DmMessage>(store->directMessages())
                           : nullptr);
        modelStore_ = store;
        emit messagesModelChanged();
    }
    for (auto signal :
         {&state::WorkspaceStore::dmConvsChanged, &state::WorkspaceStore::membersChanged})
        follow(store, signal, [this] { refreshPeer(); });
    follow(store, &state::WorkspaceStore::presenceChanged, [this] { refreshPeer(); });
    // Missed messages: the open conversation is fetched again and merged.
    follow(store, &state::WorkspaceStore::resynced, [this] { open(true); });
    if (store) {
        follow(&store->directMessages().notifier, &state::MessageCacheSignals::changed,
               [this](const QString& key, state::ListChange change) {
                   // Only changes under the open conversation's key count, and Replace changes do
                   // not emit historyChanged.
                   if (key == conversationId() && change.kind != state::ListChange::Replace)
                       emit historyChanged();
               });
    }
    follow(session(), &state::SessionStore::userChanged, [this] { open(); });
    open();
}

void DmViewModel::open(bool fetchAgain) {
    if (model_) model_->setConversationKey(conversationId());
    refreshPeer();
    emit historyChanged();
    if (!workspace() || conversationId().isEmpty()) return;
    // Opening the same conversation again skips the fetch unless fetchAgain is set, as it is on
    // resync.
    if (!fetchAgain && fetchedFor_ == conversationId()) return;
    fetchedFor_ = conversationId();
    ++loadsInFlight_;
    if (!loading_) {
        loading_ = true;
        emit loadingChanged();
    }
    workspace()->loadDM(userId_)->then(this, [this](const net::ApiResult&) {
        // Two quick openings raise the count to 2; the first completion drops it to 1 and returns,
        // and the second drops it to 0 and clears loading, which stays true in between.
        if (--loadsInFlight_ > 0) return; // a newer opening is on its way
        loading_ = false;
        emit loadingChanged();
        // The fetched conversation may now hold the participant record, so the peer is looked up
        // again.
        refreshPeer();
    });
}

void DmViewModel::refreshPeer() {
    peer_ = workspace()
                ? dmPeer(workspace()->dmConvs(), workspace()->members(), conversationId(), userId_)
                : std::nullopt;
    emit peerChanged();
}

} // namespace tavro::ui

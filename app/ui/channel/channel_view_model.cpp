/*
 * Backs the channel view. attach() rebuilds the message model whenever the workspace store changes
 * and subscribes to store and session signals. open() points the model at channelId_, refreshes
 * the header and typing line, and fetches the history. Item actions resolve ids through message(),
 * which looks them up in the store's channel cache, and then call the store. Their results come
 * back as store signals that re-run the refresh methods or close the strip and edit box. Changing
 * the channel id clears the per-item state and calls open() again.
 */
#include "ui/channel/channel_view_model.h"

#include "net/api/api_call.h"

namespace tavro::ui {

// Counts each entry other than selfId separately, so a repeated id counts twice; for example
// {"u2","u3","u1"} with self "u1" gives 2 and the plural text.
QString typingLine(const QStringList& typers, const QString& selfId) {
    const auto others = std::count_if(typers.cbegin(), typers.cend(),
                                      [&](const QString& id) { return id != selfId; });
    if (others == 0) return {};
    if (others == 1) return QStringLiteral("Someone is typing…");
    return QString::number(others) + QStringLiteral(" people are typing…");
}

ChannelViewModel::ChannelViewModel(QObject* parent)
    : WorkspaceViewModel(parent) {
    composer_.setSend([this](const QString& text, const QString& replyId) -> net::ApiCall* {
        // A null call tells the composer nothing went out, so its send() returns false and it
        // stays idle.
        if (!workspace() || channelId_.isEmpty()) return nullptr;
        return workspace()->sendMessage(channelId_, text, replyId);
    });
}

QStringList ChannelViewModel::quickReactions() {
    return {QStringLiteral("👍"), QStringLiteral("❤️"), QStringLiteral("😂"),
            QStringLiteral("🎉"), QStringLiteral("🔥"),      QStringLiteral("😮"),
            QStringLiteral("😢"), QStringLiteral("😡")};
}

void ChannelViewModel::setTimers(TimerSourceHandle* timers) {
    if (timers_ == timers) return;
    timers_ = timers;
    attach();
    emit dependenciesChanged();
}

void ChannelViewModel::setChannelId(const QString& id) {
    if (channelId_ == id) return;
    channelId_ = id;
    // Strip and edit ids name messages of the old channel, so they are dropped before the new one
    // opens.
    stripMessageId_.clear();
    editingMessageId_.clear();
    emit itemStateChanged();
    emit channelIdChanged();
    open();
}

void ChannelViewModel::attach() {
    auto* store = workspace();
    if (store != modelStore_) {
        // Views hold the old model until told; it goes once they let go.
        if (model_) model_.release()->deleteLater();
        // The model reads the store's shared channel message cache; which conversation it shows is
        // set later by open().
        model_.reset(store ? new state::ConversationModel<net::Message>(store->channelMessages())
                           : nullptr);
        modelStore_ = store;
        emit messagesModelChanged();
    }
    // Typing notices are reinstalled on every attach, with no clock when timers_ is unset.
    composer_.setTyping(
        [this] {
            if (workspace() && !channelId_.isEmpty()) workspace()->sendTyping(channelId_);
        },
        timers_ ? &timers_->source() : nullptr);
    follow(store, &state::WorkspaceStore::channelsChanged, [this] { refreshChannel(); });
    follow(store, &state::WorkspaceStore::typingChanged, [this](const QString& id) {
        if (id == channelId_) refreshTyping();
    });
    follow(store, &state::WorkspaceStore::olderMessagesChanged, [this](const QString& id) {
        if (id == channelId_) emit historyChanged();
    });
    // Missed events: the open channel's history is fetched again.
    follow(store, &state::WorkspaceStore::resynced, [this] { open(); });
    if (store) {
        const auto& cache = store->channelMessages();
        follow(&cache.notifier, &state::MessageCacheSignals::changed,
               [this](const QString& key, state::ListChange change) {
                   if (key != channelId_) return;
                   // A Replace change does not emit historyChanged; every other kind does.
                   if (change.kind != state::ListChange::Replace) emit historyChanged();
                   // An item whose message went takes its strip and edit box along.
                   if (change.kind == state::ListChange::Remove) {
                       if (!stripMessageId_.isEmpty() && !message(stripMessageId_)) closeStrip();
                       if (!editingMessageId_.isEmpty() && !message(editingMessageId_))
                           cancelEdit();
                   }
               });
    }
    follow(session(), &state::SessionStore::userChanged, [this] { refreshTyping(); });
    // Runs last so the new store's model, header, typing line and fetch all use the current
    // channel.
    open();
}

void ChannelViewModel::open() {
    if (model_) model_->setConversationKey(channelId_);
    refreshChannel();
    refreshTyping();
    emit historyChanged();
    // This also runs after each resync, so the open channel's history is requested again.
    if (workspace() && !channelId_.isEmpty()) workspace()->loadMessages(channelId_);
}

void ChannelViewModel::refreshChannel() {
    // Reset first, so with no matching channel known() is false; should two channels share the id,
    // the last one wins.
    channel_.reset();
    if (workspace())
        for (const auto& c : workspace()->channels())
            if (c.id == channelId_) channel_ = c;
    emit channelChanged();
}

void ChannelViewModel::refreshTyping() {
    const QString text =
        workspace() ? typingLine(workspace()->typingUsers(channelId_), selfId()) : QString();
    // Emits only when the text changes, so typing events that leave the line the same stay silent.
    if (text == typingText_) return;
    typingText_ = text;
    emit typingChanged();
}

bool ChannelViewModel::empty() const {
    // No workspace, or no history for the channel, counts as empty.
    const auto* history = workspace() ? workspace()->messages(channelId_) : nullptr;
    return !history || history->isEmpty();
}

bool ChannelViewModel::hasOlder() const {
    return workspace() && workspace()->hasOlderMessages(channelId_);
}

bool ChannelViewModel::loadingOlder() const {
    return workspace() && workspace()->loadingOlderMessages(channelId_);
}

void ChannelViewModel::loadOlder() {
    // Skips the request while a page is already loading, so repeated calls send one request per
    // page.
    if (workspace() && hasOlder() && !loadingOlder()) workspace()->loadOlderMessages(channelId_);
}

const net::Message* ChannelViewModel::message(const QString& id) const {
    if (!workspace()) return nullptr;
    // The index found in the cache is used on messages(channelId_), so both must list the
    // channel's messages in the same order.
    const int at = workspace()->channelMessages().indexOf(channelId_, id);
    return at < 0 ? nullptr : &workspace()->messages(channelId_)->at(at);
}

void ChannelViewModel::replyTo(const QString& messageId) {
    if (const net::Message* m = message(messageId))
        composer_.setReplyTarget(m->id, m->author.displayName, m->content);
}

void ChannelViewModel::toggleReaction(const QString& messageId, const QString& emoji) {
    const net::Message* m = message(messageId);
    if (!m || !workspace()) return;
    const QString self = selfId();
    // The user has given the reaction when any entry for that emoji lists the user's id.
    const bool given = std::any_of(m->reactions.cbegin(), m->reactions.cend(), [&](const auto& r) {
        return r.emoji == emoji && r.userIds.contains(self);
    });
    net::ApiCall* call = given ? workspace()->removeReaction(channelId_, messageId, emoji)
                               : workspace()->addReaction(channelId_, messageId, emoji);
    call->then(this, [this, messageId](const net::ApiResult& result) {
        // The strip closes only if it still shows this message; on failure it stays open.
        if (result.ok && stripMessageId_ == messageId) closeStrip();
    });
}

void ChannelViewModel::toggleStrip(const QString& messageId) {
    // The same id closes the strip; a different id moves it to that message.
    stripMessageId_ = stripMessageId_ == messageId ? QString() : messageId;
    emit itemStateChanged();
}

void ChannelViewModel::closeStrip() {
    if (stripMessageId_.isEmpty()) return;
    stripMessageId_.clear();
    emit itemStateChanged();
}

void ChannelViewModel::startEdit(const QString& messageId) {
    const net::Message* m = message(messageId);
    // Only the signed-in user's own messages enter the edit box.
    if (!m || m->authorId != selfId()) return;
    editingMessageId_ = messageId;
    emit itemStateChanged();
}

void ChannelViewModel::cancelEdit() {
    if (editingMessageId_.isEmpty()) return;
    editingMessageId_.clear();
    emit itemStateChanged();
}

void ChannelViewModel::saveEdit(const QString& messageId, const QString& text) {
    const net::Message* m = message(messageId);
    if (!m || !workspace()) return cancelEdit();
    if (text.trimmed().isEmpty() || text == m->content) return cancelEdit();
    workspace()
        ->editMessage(channelId_, messageId, text)
        ->then(this, [this, messageId](const net::ApiResult& r) {
            // On failure the edit box stays open with the user's text.
            if (r.ok && editingMessageId_ == messageId) cancelEdit();
        });
}

void ChannelViewModel::deleteMessage(const QString& messageId) {
    const net::Message* m = message(messageId);
    // Only own messages are deleted; the item goes when the store's event arrives.
    if (!m || !workspace() || m->authorId != selfId()) return;
    workspace()->deleteMessage(channelId_, messageId);
}

} // namespace tavro::ui

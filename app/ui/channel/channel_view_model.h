#pragma once

#include "net/records/message.h"
#include "state/models/conversation_model.h"
#include "ui/channel/composer_model.h"
#include "ui/timer_source_handle.h"
#include "ui/workspace_view_model.h"

#include <QPointer>
#include <optional>

namespace tavro::ui {

// The channel view's logic: the channel's header fields, its history as a
// model (fetched on opening, older pages on request), who is typing, the
// composer, and what its message items do: react, reply, edit, delete. One
// message at a time shows its reaction strip or its edit box. Writes change
// nothing here: their effect arrives as the gateway's event.
class ChannelViewModel : public WorkspaceViewModel {
    Q_OBJECT
    Q_PROPERTY(
        tavro::ui::TimerSourceHandle* timers READ timers WRITE setTimers NOTIFY dependenciesChanged)
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged)

    Q_PROPERTY(bool known READ known NOTIFY channelChanged)
    Q_PROPERTY(QString name READ name NOTIFY channelChanged)
    Q_PROPERTY(QString topic READ topic NOTIFY channelChanged)
    Q_PROPERTY(bool announcement READ announcement NOTIFY channelChanged)

    Q_PROPERTY(QAbstractItemModel* messages READ messages NOTIFY messagesModelChanged)
    // No message in the store for the channel (not fetched yet, or none).
    Q_PROPERTY(bool empty READ empty NOTIFY historyChanged)
    Q_PROPERTY(bool hasOlder READ hasOlder NOTIFY historyChanged)
    Q_PROPERTY(bool loadingOlder READ loadingOlder NOTIFY historyChanged)

    // "Someone is typing…", "3 people are typing…" or "".
    Q_PROPERTY(QString typingText READ typingText NOTIFY typingChanged)
    Q_PROPERTY(tavro::ui::ComposerModel* composer READ composer CONSTANT)
    Q_PROPERTY(QString stripMessageId READ stripMessageId NOTIFY itemStateChanged)
    Q_PROPERTY(QString editingMessageId READ editingMessageId NOTIFY itemStateChanged)
    Q_PROPERTY(QStringList quickReactions READ quickReactions CONSTANT)
public:
    explicit ChannelViewModel(QObject* parent = nullptr);

    TimerSourceHandle* timers() const { return timers_; }
    void setTimers(TimerSourceHandle* timers);
    QString channelId() const { return channelId_; }
    void setChannelId(const QString& id);

    bool known() const { return channel_.has_value(); }
    QString name() const { return channel_ ? channel_->name : QString(); }
    QString topic() const { return channel_ ? channel_->topic : QString(); }
    bool announcement() const {
        return channel_ && channel_->type == net::ChannelType::Announcement;
    }
    QAbstractItemModel* messages() const { return model_.get(); }
    bool empty() const;
    bool hasOlder() const;
    bool loadingOlder() const;
    QString typingText() const { return typingText_; }
    ComposerModel* composer() { return &composer_; }
    QString stripMessageId() const { return stripMessageId_; }
    QString editingMessageId() const { return editingMessageId_; }
    static QStringList quickReactions();

    Q_INVOKABLE void loadOlder();
    Q_INVOKABLE void replyTo(const QString& messageId);
    // Adds the user's reaction, or removes it when the user already gave it;
    // closes the strip once the request succeeds.
    Q_INVOKABLE void toggleReaction(const QString& messageId, const QString& emoji);
    Q_INVOKABLE void toggleStrip(const QString& messageId);
    Q_INVOKABLE void closeStrip();
    Q_INVOKABLE void startEdit(const QString& messageId);
    Q_INVOKABLE void cancelEdit();
    // Leaves the edit box without a request when the text is blank or
    // unchanged; otherwise sends it as typed and leaves once that succeeds.
    Q_INVOKABLE void saveEdit(const QString& messageId, const QString& text);
    Q_INVOKABLE void deleteMessage(const QString& messageId);

signals:
    void channelIdChanged();
    void messagesModelChanged();
    void channelChanged();
    void historyChanged();
    void typingChanged();
    void itemStateChanged();

protected:
    void attach() override;

private:
    void refreshChannel();
    void refreshTyping();
    void open();
    const net::Message* message(const QString& id) const;

    QPointer<TimerSourceHandle> timers_;
    QString channelId_;
    std::optional<net::Channel> channel_;
    std::unique_ptr<state::ConversationModel<net::Message>> model_;
    QPointer<state::WorkspaceStore> modelStore_; // the store model_ reads
    QString typingText_;
    ComposerModel composer_;
    QString stripMessageId_;
    QString editingMessageId_;
};

// The typing line for the users typing other than the signed-in user.
QString typingLine(const QStringList& typers, const QString& selfId);

} // namespace tavro::ui

#pragma once

#include "net/records/direct_message.h"
#include "state/models/conversation_model.h"
#include "ui/channel/composer_model.h"
#include "ui/workspace_view_model.h"

#include <optional>

namespace tavro::ui {

// The direct-message view's logic: the conversation with one other user
// (the peer), found by the two users' conversation id; the peer's record
// from the conversation or, before there is one, from any community's
// members; the messages as a model (with the grouping flag); the loading
// flag of the fetch made on every change of peer; and the composer.
class DmViewModel : public WorkspaceViewModel {
    Q_OBJECT
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY userIdChanged)
    Q_PROPERTY(QString conversationId READ conversationId NOTIFY userIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool peerKnown READ peerKnown NOTIFY peerChanged)
    Q_PROPERTY(QString peerName READ peerName NOTIFY peerChanged)
    Q_PROPERTY(QString peerUsername READ peerUsername NOTIFY peerChanged)
    Q_PROPERTY(QString peerCustomStatus READ peerCustomStatus NOTIFY peerChanged)
    Q_PROPERTY(QString peerBio READ peerBio NOTIFY peerChanged)
    // The peer's shown presence: the store's entry, else the record's, else "offline".
    Q_PROPERTY(QString peerStatus READ peerStatus NOTIFY peerChanged)
    Q_PROPERTY(QAbstractItemModel* messages READ messages NOTIFY messagesModelChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY historyChanged)
    Q_PROPERTY(tavro::ui::ComposerModel* composer READ composer CONSTANT)
public:
    explicit DmViewModel(QObject* parent = nullptr);

    QString userId() const { return userId_; }
    void setUserId(const QString& id);
    QString conversationId() const;
    bool loading() const { return loading_; }
    bool peerKnown() const { return peer_.has_value(); }
    QString peerName() const { return peer_ ? peer_->displayName : QString(); }
    QString peerUsername() const { return peer_ ? peer_->username : QString(); }
    QString peerCustomStatus() const { return peer_ ? peer_->customStatus : QString(); }
    QString peerBio() const { return peer_ ? peer_->bio : QString(); }
    QString peerStatus() const;
    QAbstractItemModel* messages() const { return model_.get(); }
    bool empty() const;
    ComposerModel* composer() { return &composer_; }

signals:
    void userIdChanged();
    void loadingChanged();
    void peerChanged();
    void messagesModelChanged();
    void historyChanged();

protected:
    void attach() override;

private:
    // Shows the conversation and fetches it, unless it was fetched for this
    // user and peer already and nothing asks for it again.
    void open(bool fetchAgain = false);
    void refreshPeer();

    QString userId_;
    bool loading_ = false;
    int loadsInFlight_ = 0;
    QString fetchedFor_; // the conversation id of the last fetch
    std::optional<net::User> peer_;
    std::unique_ptr<state::ConversationModel<net::DmMessage>> model_;
    QPointer<state::WorkspaceStore> modelStore_;
    ComposerModel composer_;
};

// The peer's record: the conversation's participant with that id, else the
// user of the first member entry (any community) with it.
std::optional<net::User> dmPeer(const QList<net::DmConversation>& conversations,
                                const QList<net::Member>& members, const QString& conversationId,
                                const QString& userId);

} // namespace tavro::ui

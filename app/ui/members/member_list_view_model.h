#pragma once

#include "net/api/api_client.h"
#include "state/models/community_member_model.h"
#include "state/models/row_list_model.h"
#include "ui/members/blocked_users.h"
#include "ui/members/listed_members.h"
#include "ui/members/member_rules.h"
#include "ui/router.h"
#include "ui/workspace_view_model.h"

#include <QPointF>
#include <QPointer>
#include <QVariantList>
#include <memory>

namespace tavro::ui {

// One circle of the collapsed member strip.
struct MemberStripEntry {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString displayName MEMBER displayName CONSTANT)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString badgeColor MEMBER badgeColor CONSTANT)
    Q_PROPERTY(QString tip MEMBER tip CONSTANT)
public:
    QString key; // the user's identifier
    QString displayName;
    QString avatarUrl;
    QString status;
    QString badgeColor; // "" without a badge
    QString tip;        // the display name, and " (Owner)" etc. for a badge
    friend bool operator==(const MemberStripEntry&, const MemberStripEntry&) = default;
};

// The member list of one community: its rows (ListedMembers over the
// store's member model: not blocked, online first), the section sizes, the
// collapsed strip, the viewer's rights, and the context menu with its
// actions: conversation, report, block, the moderator toggle, kick and ban.
// Kick and ban wait for the user's confirmation (confirmText) first. A
// successful moderation request changes the store's member at once.
class MemberListViewModel : public WorkspaceViewModel {
    Q_OBJECT
    Q_PROPERTY(tavro::net::ApiClient* client READ client WRITE setClient NOTIFY dependenciesChanged)
    Q_PROPERTY(tavro::ui::Router* router READ router WRITE setRouter NOTIFY dependenciesChanged)
    Q_PROPERTY(
        tavro::ui::BlockedUsers* blocked READ blocked WRITE setBlocked NOTIFY dependenciesChanged)
    Q_PROPERTY(QString communityId READ communityId WRITE setCommunityId NOTIFY communityIdChanged)
    // While shown, the store keeps the community's whole member list (see
    // WorkspaceStore::watchMembers).
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

    Q_PROPERTY(QAbstractItemModel* members READ members CONSTANT)
    Q_PROPERTY(QAbstractItemModel* strip READ strip CONSTANT)
    Q_PROPERTY(int listedCount READ listedCount NOTIFY countsChanged)
    Q_PROPERTY(int onlineCount READ onlineCount NOTIFY countsChanged)
    Q_PROPERTY(int offlineCount READ offlineCount NOTIFY countsChanged)
    // "+3" with 15 online, else "".
    Q_PROPERTY(QString stripOverflow READ stripOverflow NOTIFY countsChanged)
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY collapsedChanged)
    Q_PROPERTY(bool viewerOwner READ viewerOwner NOTIFY rightsChanged)
    Q_PROPERTY(bool viewerModerator READ viewerModerator NOTIFY rightsChanged)

    // The context menu: whose it is, where (window coordinates), its items
    // ({ action, icon, label, tone }), a moderator change on its way, and
    // the question waiting for OK or Cancel ("" for none).
    Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY menuChanged)
    Q_PROPERTY(QString menuUserId READ menuUserId NOTIFY menuChanged)
    Q_PROPERTY(QString menuName READ menuName NOTIFY menuChanged)
    Q_PROPERTY(QString menuUsername READ menuUsername NOTIFY menuChanged)
    Q_PROPERTY(QString menuAvatarUrl READ menuAvatarUrl NOTIFY menuChanged)
    Q_PROPERTY(QPointF menuPosition READ menuPosition NOTIFY menuChanged)
    Q_PROPERTY(QVariantList menuItems READ menuItems NOTIFY menuChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY menuChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY menuChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY menuChanged)
public:
    static inline const QString kickQuestion =
        QStringLiteral("Kick this member from the community?");
    static inline const QString banQuestion =
        QStringLiteral("Ban this member? They will not be able to rejoin.");

    explicit MemberListViewModel(QObject* parent = nullptr);
    ~MemberListViewModel() override;

    net::ApiClient* client() const { return client_; }
    void setClient(net::ApiClient* client);
    Router* router() const { return router_; }
    void setRouter(Router* router);
    BlockedUsers* blocked() const { return blocked_; }
    void setBlocked(BlockedUsers* blocked);
    QString communityId() const { return communityId_; }
    void setCommunityId(const QString& id);
    bool shown() const { return shown_; }
    void setShown(bool shown);

    QAbstractItemModel* members() { return &listed_; }
    QAbstractItemModel* strip() { return &strip_; }
    int listedCount() const { return listedCount_; }
    int onlineCount() const { return onlineCount_; }
    int offlineCount() const { return listedCount_ - onlineCount_; }
    QString stripOverflow() const { return memberStripOverflow(onlineCount_); }
    bool collapsed() const { return collapsed_; }
    void setCollapsed(bool collapsed);
    bool viewerOwner() const { return rights_.owner; }
    bool viewerModerator() const { return rights_.moderator; }

    bool menuOpen() const { return menuMember_.has_value(); }
    QString menuUserId() const { return menuMember_ ? menuMember_->userId : QString(); }
    QString menuName() const { return menuMember_ ? menuMember_->user.displayName : QString(); }
    QString menuUsername() const { return menuMember_ ? menuMember_->user.username : QString(); }
    QString menuAvatarUrl() const { return menuMember_ ? menuMember_->user.avatarUrl : QString(); }
    QPointF menuPosition() const { return menuPosition_; }
    QVariantList menuItems() const;
    bool busy() const { return busy_; }
    QString confirmText() const;
    QString confirmTitle() const;

    // A row's click or Enter: the member's conversation (not for the
    // signed-in user's own row). A strip circle: the conversation, anyone's.
    Q_INVOKABLE void activate(const QString& userId);
    Q_INVOKABLE void openConversation(const QString& userId);
    // The context-menu gesture on a row at (x, y) in a window of that size;
    // nothing for the signed-in user or someone not listed.
    Q_INVOKABLE void openMenu(const QString& userId, qreal x, qreal y, qreal windowWidth,
                              qreal windowHeight);
    Q_INVOKABLE void closeMenu();
    // Runs a menu item's action (see memberMenuItems).
    Q_INVOKABLE void choose(const QString& action);
    // OK and Cancel on the kick or ban question. Cancel keeps the menu open.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirm();

signals:
    void communityIdChanged();
    void shownChanged();
    void countsChanged();
    void collapsedChanged();
    void rightsChanged();
    void menuChanged();
    // "Report user": the view opens the report dialog for this user.
    void reportRequested(const QString& userId, const QString& displayName);

protected:
    void attach() override;

private:
    void refreshPeople();
    void refreshSummary();
    // Watches the members of the community shown, and no other.
    void refreshWatch();
    void refreshBlocked();
    void refreshMenuMember();
    std::optional<net::Member> findMember(const QString& userId) const;
    void toggleModerator();
    void removeFromCommunity(bool ban);

    QPointer<net::ApiClient> client_;
    QPointer<Router> router_;
    QPointer<BlockedUsers> blocked_;
    QMetaObject::Connection blockedConnection_;
    QString communityId_;
    bool shown_ = true;
    QPointer<state::WorkspaceStore> watchedStore_;
    QString watchedCommunity_;
    std::unique_ptr<state::CommunityMemberModel> source_;
    QPointer<state::WorkspaceStore> sourceStore_; // the store source_ reads
    ListedMembers listed_;
    state::RowListModel<MemberStripEntry> strip_;
    int listedCount_ = 0;
    int onlineCount_ = 0;
    bool collapsed_ = false;
    ModerationRights rights_;
    QString ownerId_;

    std::optional<net::Member> menuMember_;
    QPointF menuPosition_;
    bool busy_ = false;
    QString pendingAction_; // "kick" or "ban" while asking
};

} // namespace tavro::ui

Q_DECLARE_METATYPE(tavro::ui::MemberStripEntry)

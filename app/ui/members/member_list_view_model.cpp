/*
 * Runs one community's member list. It owns a CommunityMemberModel over the current workspace
 * store, filtered to communityId, and wraps it in the ListedMembers proxy the view shows. Every
 * change to the proxy recomputes the summary (the strip circles and the counts), and store and
 * session signals recompute the community's owner and the viewer's rights. The context menu holds
 * a copy of one member, kept in step with the store; its actions either run at once or, for kick
 * and ban, wait in pendingAction_ until confirm. The store watches the community's members only
 * while the list is shown and has a community.
 */
#include "ui/members/member_list_view_model.h"

#include "net/api/api_call.h"
#include "net/api/service_api.h"
#include "ui/shell/shell_routes.h"

#include <algorithm>

namespace tavro::ui {

using state::CommunityMemberModel;

MemberListViewModel::MemberListViewModel(QObject* parent)
    : WorkspaceViewModel(parent) {
    // Inserted and removed rows, data changes, re-sorts and resets can each change the counts or
    // the leading online rows, so each refreshes the summary.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&listed_, signal, this, &MemberListViewModel::refreshSummary);
    connect(&listed_, &QAbstractItemModel::dataChanged, this, &MemberListViewModel::refreshSummary);
    connect(&listed_, &QAbstractItemModel::layoutChanged, this,
            &MemberListViewModel::refreshSummary);
    connect(&listed_, &QAbstractItemModel::modelReset, this, &MemberListViewModel::refreshSummary);
}

MemberListViewModel::~MemberListViewModel() {
    // Clearing shown_ lets refreshWatch drop the store's watch on this community, as hiding the
    // list would.
    shown_ = false;
    refreshWatch();
    listed_.setSourceModel(nullptr);
}

void MemberListViewModel::setClient(net::ApiClient* client) {
    if (client_ == client) return;
    client_ = client;
    emit dependenciesChanged();
}

void MemberListViewModel::setRouter(Router* router) {
    if (router_ == router) return;
    router_ = router;
    emit dependenciesChanged();
}

void MemberListViewModel::setBlocked(BlockedUsers* blocked) {
    if (blocked_ == blocked) return;
    disconnect(blockedConnection_);
    blocked_ = blocked;
    if (blocked_)
        blockedConnection_ =
            connect(blocked_, &BlockedUsers::changed, this, &MemberListViewModel::refreshBlocked);
    refreshBlocked();
    emit dependenciesChanged();
}

void MemberListViewModel::setCommunityId(const QString& id) {
    if (communityId_ == id) return;
    communityId_ = id;
    // An open menu belongs to a member of the old community, so it closes.
    closeMenu();
    // source_ exists only once attach has seen a store; until then attach applies the filter when
    // it builds the model.
    if (source_) source_->setFilter(id);
    refreshWatch();
    refreshPeople();
    refreshSummary();
    emit communityIdChanged();
}

void MemberListViewModel::setShown(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    refreshWatch();
    emit shownChanged();
}

void MemberListViewModel::refreshWatch() {
    // A watch needs the list shown, a community and a store; otherwise store is null and community
    // empty, so every unwatched state compares equal below.
    state::WorkspaceStore* store = shown_ && !communityId_.isEmpty() ? workspace() : nullptr;
    const QString community = store ? communityId_ : QString();
    if (store == watchedStore_ && community == watchedCommunity_) return;
    // Before a new watch starts, the previous store and community pair is released; watchedStore_
    // is a QPointer, so a store already destroyed is skipped.
    if (watchedStore_) watchedStore_->unwatchMembers(watchedCommunity_);
    watchedStore_ = store;
    watchedCommunity_ = community;
    if (store) store->watchMembers(community);
}

void MemberListViewModel::setCollapsed(bool collapsed) {
    if (collapsed_ == collapsed) return;
    collapsed_ = collapsed;
    emit collapsedChanged();
}

void MemberListViewModel::attach() {
    auto* store = workspace();
    // The source model is rebuilt only when the store itself changes; the proxy is detached before
    // the old source is reset.
    if (store != sourceStore_) {
        listed_.setSourceModel(nullptr);
        source_.reset(store ? new CommunityMemberModel(store) : nullptr);
        sourceStore_ = store;
        if (source_) {
            source_->setFilter(communityId_);
            listed_.setSourceModel(source_.get());
        }
    }
    // The owner and the server's counts come from the communities, while roles and presence come
    // from the members.
    follow(store, &state::WorkspaceStore::communitiesChanged, [this] {
        refreshPeople();
        refreshSummary();
    });
    follow(store, &state::WorkspaceStore::membersChanged, [this] {
        refreshPeople();
        refreshMenuMember();
        refreshSummary();
    });
    refreshWatch();
    follow(session(), &state::SessionStore::userChanged, [this] { refreshPeople(); });
    refreshPeople();
    refreshSummary();
}

void MemberListViewModel::refreshPeople() {
    const QString self = selfId();
    QString owner;
    bool moderator = false;
    if (const auto* store = workspace()) {
        for (const auto& c : store->communities())
            if (c.id == communityId_) owner = c.ownerId;
        if (auto me = findMember(self)) moderator = me->roles.contains(QStringLiteral("mod"));
    }
    ownerId_ = owner;
    listed_.setPeople(self, owner);
    // Ownership requires a non-empty self, so an empty self id and an empty owner id never grant
    // it.
    const ModerationRights rights{!self.isEmpty() && owner == self, moderator};
    if (rights.owner != rights_.owner || rights.moderator != rights_.moderator) {
        rights_ = rights;
        emit rightsChanged();
        emit menuChanged(); // the items depend on them
    }
}

void MemberListViewModel::refreshBlocked() {
    const QStringList ids = blocked_ ? blocked_->ids() : QStringList();
    listed_.setBlocked(QSet<QString>(ids.cbegin(), ids.cend()));
    // A member who has just been blocked also loses the open menu.
    if (menuMember_ && blocked_ && blocked_->contains(menuMember_->userId)) closeMenu();
}

void MemberListViewModel::refreshSummary() {
    int listed = listed_.rowCount();
    int online = listed_.onlineRows();
    QList<MemberStripEntry> circles;
    // Only the first online rows feed the strip, up to memberStripLimit, since the proxy sorts
    // online rows to the top.
    const int shown = std::min(online, memberStripLimit);
    const int statusRole = CommunityMemberModel::StatusRole;
    for (int row = 0; row < shown; ++row) {
        const QModelIndex at = listed_.index(row, 0);
        const auto member = at.data(Qt::UserRole).value<net::Member>();
        const QString tip = at.data(ListedMembers::BadgeTipRole).toString();
        // The tip adds the badge tip in parentheses, e.g. display name D with tip "Owner" gives "D
        // (Owner)".
        circles.append({member.userId, member.user.displayName, member.user.avatarUrl,
                        at.data(statusRole).toString(),
                        at.data(ListedMembers::BadgeColorRole).toString(),
                        member.user.displayName +
                            (tip.isEmpty() ? QString() : QStringLiteral(" (") + tip + u')')});
    }
    strip_.setRows(std::move(circles));
    // Until a large community's members are all in, the server's counts.
    if (const auto* store = workspace(); store && !store->holdsAllMembers(communityId_)) {
        for (const auto& c : store->communities()) {
            // A negative memberCount is skipped, leaving the proxy's own counts.
            if (c.id != communityId_ || c.memberCount < 0) continue;
            listed = int(c.memberCount);
            // The online count is clamped to 0..memberCount, e.g. 120 online of 100 members
            // reports 100, so offlineCount never goes negative.
            online = int(std::clamp(c.onlineCount, qint64(0), c.memberCount));
        }
    }
    // countsChanged fires only when either count actually moved.
    if (listed == listedCount_ && online == onlineCount_) return;
    listedCount_ = listed;
    onlineCount_ = online;
    emit countsChanged();
}

std::optional<net::Member> MemberListViewModel::findMember(const QString& userId) const {
    // A linear search over all the store's members, matching both this community and the user.
    if (!workspace() || userId.isEmpty()) return std::nullopt;
    for (const auto& m : workspace()->members())
        if (m.communityId == communityId_ && m.userId == userId) return m;
    return std::nullopt;
}

void MemberListViewModel::refreshMenuMember() {
    if (!menuMember_) return;
    auto now = findMember(menuMember_->userId);
    // closeMenu returns void, so this closes the menu and leaves.
    if (!now) return closeMenu(); // gone from the community
    // An unchanged record emits nothing.
    if (*now == *menuMember_) return;
    menuMember_ = now;
    emit menuChanged();
}

QVariantList MemberListViewModel::menuItems() const {
    QVariantList out;
    if (!menuMember_) return out;
    // The target's owner and moderator status, together with the viewer's rights_, decide the
    // items memberMenuItems offers.
    const bool targetOwner = !ownerId_.isEmpty() && menuMember_->userId == ownerId_;
    const bool targetModerator = menuMember_->roles.contains(QStringLiteral("mod"));
    for (const auto& item : memberMenuItems(rights_, targetOwner, targetModerator))
        out.append(QVariantMap{{"action", item.action},
                               {"icon", item.icon},
                               {"label", item.label},
                               {"tone", item.tone}});
    return out;
}

QString MemberListViewModel::confirmText() const {
    // pendingAction_ is set only by choose, and only to kick or ban.
    if (pendingAction_ == QLatin1String("kick")) return kickQuestion;
    if (pendingAction_ == QLatin1String("ban")) return banQuestion;
    return {};
}

QString MemberListViewModel::confirmTitle() const {
    if (pendingAction_ == QLatin1String("kick")) return QStringLiteral("Kick member");
    if (pendingAction_ == QLatin1String("ban")) return QStringLiteral("Ban member");
    return {};
}

void MemberListViewModel::activate(const QString& userId) {
    // Activating the signed-in user's own row opens nothing.
    if (userId != selfId()) openConversation(userId);
}

void MemberListViewModel::openConversation(const QString& userId) {
    if (router_ && !userId.isEmpty()) router_->push(dmLocation(userId));
}

void MemberListViewModel::openMenu(const QString& userId, qreal x, qreal y, qreal windowWidth,
                                   qreal windowHeight) {
    // No menu opens for the signed-in user or for a blocked member; findMember also rejects ids
    // outside this community.
    if (userId == selfId() || (blocked_ && blocked_->contains(userId))) return;
    auto member = findMember(userId);
    if (!member) return;
    menuMember_ = member;
    menuPosition_ = memberMenuPosition({x, y}, {windowWidth, windowHeight});
    // A newly opened menu starts with no pending question.
    pendingAction_.clear();
    emit menuChanged();
}

void MemberListViewModel::closeMenu() {
    // When the menu is already closed, no signal is sent.
    if (!menuMember_ && pendingAction_.isEmpty()) return;
    menuMember_.reset();
    pendingAction_.clear();
    emit menuChanged();
}

void MemberListViewModel::choose(const QString& action) {
    // busy_ blocks any new action while a moderator change is on its way.
    if (!menuMember_ || busy_) return;
    const QVariantList items = menuItems();
    // Checking against menuItems rejects any action the viewer's rights don't offer, even if the
    // view sends one.
    const bool offered = std::any_of(items.cbegin(), items.cend(), [&](const auto& i) {
        return i.toMap().value("action").toString() == action;
    });
    if (!offered) return;
    // The member is copied first because closeMenu resets menuMember_.
    const net::Member member = *menuMember_;
    if (action == QLatin1String("message")) {
        closeMenu();
        openConversation(member.userId);
    } else if (action == QLatin1String("report")) {
        closeMenu();
        emit reportRequested(member.userId, member.user.displayName);
    } else if (action == QLatin1String("block")) {
        closeMenu();
        if (blocked_) blocked_->block(member.userId);
    } else if (action == QLatin1String("moderator")) {
        // The menu stays open and busy here; the reply closes it.
        toggleModerator();
    } else if (action == QLatin1String("kick") || action == QLatin1String("ban")) {
        // Kick and ban only record the action and ask; confirm sends the request.
        pendingAction_ = action;
        emit menuChanged();
    }
}

void MemberListViewModel::cancelConfirm() {
    if (pendingAction_.isEmpty()) return;
    pendingAction_.clear();
    emit menuChanged();
}

void MemberListViewModel::confirm() {
    if (!menuMember_ || pendingAction_.isEmpty()) return;
    // Cancel clears only the question, whereas confirm ends in removeFromCommunity, which closes
    // the menu.
    removeFromCommunity(pendingAction_ == QLatin1String("ban"));
}

void MemberListViewModel::toggleModerator() {
    if (!client_) return;
    // Community and user are captured by value because the menu or the shown community may change
    // before the reply arrives.
    const QString community = communityId_;
    const QString userId = menuMember_->userId;
    // The member's current roles decide the request: a moderator is revoked, anyone else is
    // granted.
    const bool removing = menuMember_->roles.contains(QStringLiteral("mod"));
    net::ServiceApi api(*client_);
    busy_ = true;
    emit menuChanged();
    auto* call =
        removing ? api.revokeModerator(community, userId) : api.grantModerator(community, userId);
    call->then(this, [this, community, userId, removing](const net::ApiResult& result) {
        if (result.ok && workspace()) {
            // The entry as it stands now, which may have changed meanwhile.
            for (const auto& m : workspace()->members()) {
                if (m.communityId != community || m.userId != userId) continue;
                // The roles are edited from the store's entry as it stands at reply time, not from
                // the copy taken when the request was made.
                QStringList roles = m.roles;
                if (removing)
                    roles.removeAll(QStringLiteral("mod"));
                else if (!roles.contains(QStringLiteral("mod")))
                    roles.append(QStringLiteral("mod"));
                workspace()->setMemberRoles(community, userId, roles);
                break;
            }
        }
        // busy_ clears whether or not the call succeeded, and then the menu closes.
        busy_ = false;
        emit menuChanged();
        closeMenu();
    });
}

void MemberListViewModel::removeFromCommunity(bool ban) {
    const QString community = communityId_;
    const QString userId = menuMember_->userId;
    // The menu closes before the request, so the reply only has to update the store; a failure
    // changes nothing.
    closeMenu();
    if (!client_) return;
    net::ServiceApi api(*client_);
    auto* call = ban ? api.banMember(community, userId) : api.kickMember(community, userId);
    call->then(this, [this, community, userId](const net::ApiResult& result) {
        // The member is removed locally only when the call succeeded and a store is still there.
        if (result.ok && workspace()) workspace()->removeMember(community, userId);
    });
}

} // namespace tavro::ui

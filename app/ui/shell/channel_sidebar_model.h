#pragma once

#include "state/models/row_list_model.h"
#include "ui/shell/sidebar_entries.h"
#include "ui/workspace_view_model.h"

#include <QSet>

namespace tavro::ui {

// The channel sidebar of one community: its header and its rows (see
// sidebarEntries), with the categories the user collapsed. The collapsed set
// lasts as long as the model, whichever community it shows.
class ChannelSidebarModel : public WorkspaceViewModel {
    Q_OBJECT
    Q_PROPERTY(QString communityId READ communityId WRITE setCommunityId NOTIFY communityIdChanged)
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString iconUrl READ iconUrl NOTIFY changed)
    // The signed-in user owns the community.
    Q_PROPERTY(bool owner READ owner NOTIFY changed)
    // The community has at least one channel (listed or not).
    Q_PROPERTY(bool hasChannels READ hasChannels NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* entries READ entries CONSTANT)
public:
    explicit ChannelSidebarModel(QObject* parent = nullptr);

    QString communityId() const { return communityId_; }
    void setCommunityId(const QString& id);
    bool known() const { return community_.has_value(); }
    QString name() const { return community_ ? community_->name : QString(); }
    QString iconUrl() const { return community_ ? community_->iconUrl : QString(); }
    bool owner() const;
    bool hasChannels() const { return hasChannels_; }
    QAbstractItemModel* entries() { return &entries_; }

    Q_INVOKABLE void toggleCategory(const QString& categoryId);

signals:
    void communityIdChanged();
    void changed();

protected:
    void attach() override;

private:
    void refresh();

    QString communityId_;
    std::optional<net::Community> community_;
    bool hasChannels_ = false;
    QSet<QString> collapsed_;
    state::RowListModel<SidebarEntry> entries_;
};

} // namespace tavro::ui

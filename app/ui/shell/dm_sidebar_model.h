#pragma once

#include "state/models/row_list_model.h"
#include "ui/shell/dm_sidebar_rows.h"
#include "ui/workspace_view_model.h"

namespace tavro::ui {

// The direct-message sidebar's rows (see dmSidebarRows), kept current with
// the conversations, the members and presence.
class DmSidebarModel : public WorkspaceViewModel {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool hasConversations READ hasConversations NOTIFY changed)
public:
    explicit DmSidebarModel(QObject* parent = nullptr);

    QAbstractItemModel* rows() { return &rows_; }
    bool hasConversations() const { return workspace() && !workspace()->dmConvs().isEmpty(); }

signals:
    void changed();

protected:
    void attach() override;

private:
    void refresh();

    state::RowListModel<DmSidebarRow> rows_;
};

} // namespace tavro::ui

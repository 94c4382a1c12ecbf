/*
 * Keeps the direct-message rows current: conversation, member, presence and user changes each
 * trigger refresh, which recomputes every row with dmSidebarRows, or none without a store, and
 * emits changed.
 */
#include "ui/shell/dm_sidebar_model.h"

namespace tavro::ui {

DmSidebarModel::DmSidebarModel(QObject* parent)
    : WorkspaceViewModel(parent) {}

void DmSidebarModel::attach() {
    auto* store = workspace();
    for (auto signal :
         {&state::WorkspaceStore::dmConvsChanged, &state::WorkspaceStore::membersChanged})
        follow(store, signal, [this] { refresh(); });
    follow(store, &state::WorkspaceStore::presenceChanged, [this] { refresh(); });
    follow(session(), &state::SessionStore::userChanged, [this] { refresh(); });
    refresh();
}

void DmSidebarModel::refresh() {
    const auto* store = workspace();
    rows_.setRows(
        store ? dmSidebarRows(store->dmConvs(), store->members(), selfId(), store->presence())
              : QList<DmSidebarRow>());
    emit changed();
}

} // namespace tavro::ui

/*
 * Swaps the stores a view model reads and reruns its attach step whenever either store changes.
 */
#include "ui/workspace_view_model.h"

namespace tavro::ui {

void WorkspaceViewModel::setWorkspace(state::WorkspaceStore* workspace) {
    // Setting the same store again does nothing, so rebinding the same object in QML neither
    // reattaches nor emits.
    if (workspace_ == workspace) return;
    workspace_ = workspace;
    reattach();
}

void WorkspaceViewModel::setSession(state::SessionStore* session) {
    if (session_ == session) return;
    session_ = session;
    reattach();
}

void WorkspaceViewModel::reattach() {
    // Old connections are dropped before attach(), so no slot stays tied to a replaced store. The
    // signal comes after attach(), so listeners see the new state.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    attach();
    emit dependenciesChanged();
}

} // namespace tavro::ui

#pragma once

#include "state/session_store.h"
#include "state/workspace_store.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace tavro::ui {

// The base of the C++ side of a view that reads the stores: QML creates it
// and hands it the stores as properties (`workspace: Workspace; session:
// Session`). Whenever they change, the connections made through follow()
// are dropped and attach() runs again with the new stores.
class WorkspaceViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavro::state::WorkspaceStore* workspace READ workspace WRITE setWorkspace NOTIFY
                   dependenciesChanged)
    Q_PROPERTY(tavro::state::SessionStore* session READ session WRITE setSession NOTIFY
                   dependenciesChanged)
public:
    using QObject::QObject;

    state::WorkspaceStore* workspace() const { return workspace_; }
    void setWorkspace(state::WorkspaceStore* workspace);
    state::SessionStore* session() const { return session_; }
    void setSession(state::SessionStore* session);

    // The signed-in user's identifier, empty without one.
    QString selfId() const { return session_ ? session_->userId() : QString(); }

signals:
    void dependenciesChanged();

protected:
    // Connects to the stores (both may be null) and brings the view up to date.
    virtual void attach() = 0;

    template <typename Sender, typename Signal, typename Slot>
    void follow(Sender* sender, Signal signal, Slot&& slot) {
        if (sender) connections_.append(connect(sender, signal, this, std::forward<Slot>(slot)));
    }

private:
    void reattach();

    QPointer<state::WorkspaceStore> workspace_;
    QPointer<state::SessionStore> session_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace tavro::ui

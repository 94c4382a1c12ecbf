#pragma once
// Watches the workspace store of a signed-in start and prints one line to
// stdout at each point the benchmark times:
//   "tavro-bench: ready communities=… channels=… members=…" once READY filled
//   the store; the probe then loads the first channel's history, as the shell
//   will when it opens that channel, and prints
//   "tavro-bench: history messages=… last=ID" when it arrived, or
//   "tavro-bench: history-failed …".
#include <QObject>
#include <QString>

namespace tavro::state {
class WorkspaceStore;
}

namespace tavro::bench {

class SignedInProbe : public QObject {
public:
    SignedInProbe(state::WorkspaceStore& workspace, QObject* parent = nullptr);

private:
    void checkReady();

    state::WorkspaceStore& workspace_;
    bool ready_ = false;
};

// The first channel of the first community, as the shell opens it: its first
// text channel in store order, else its first channel; empty without any.
QString firstChannelId(const state::WorkspaceStore& workspace);

} // namespace tavro::bench

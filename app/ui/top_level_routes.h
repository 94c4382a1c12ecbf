#pragma once

#include <QObject>
#include <QString>

namespace tavro::ui {

// What fills the window for a path, given the session.
class TopLevel {
    Q_GADGET
public:
    enum View { Loading, VerifyEmail, Invite, Auth, Shell };
    Q_ENUM(View)
};

struct TopLevelChoice {
    TopLevel::View view;
    // A location to replace the current one with (no history entry), or empty.
    QString redirect;
    bool operator==(const TopLevelChoice&) const = default;
};

// "/verify-email" and "/invite/:code" show whatever the session; "/auth" shows
// the sign-in screen unless someone is signed in (then "/"); every other path
// waits for the restore and then shows the shell or goes to "/auth".
TopLevelChoice chooseTopLevel(const QString& path, bool signedIn, bool restoring);

} // namespace tavro::ui

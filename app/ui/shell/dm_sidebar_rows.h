#pragma once

#include "net/records/direct_message.h"
#include "net/records/enums.h"
#include "net/records/member.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

namespace tavro::ui {

// One row of the direct-message sidebar.
struct DmSidebarRow {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString userId MEMBER userId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString username MEMBER username CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(bool hasPreview MEMBER hasPreview CONSTANT)
    Q_PROPERTY(QString preview MEMBER preview CONSTANT)
    Q_PROPERTY(QDateTime lastAt MEMBER lastAt CONSTANT)
public:
    // "conversation", "title" (the "All users" heading) or "user" (someone
    // without a conversation yet).
    QString kind;
    QString key;
    QString userId; // the other participant
    QString name;   // display name
    QString username;
    QString status; // shown presence
    bool hasPreview = false;
    QString preview; // the last message's text
    QDateTime lastAt;

    friend bool operator==(const DmSidebarRow&, const DmSidebarRow&) = default;
};

// The conversations in list order (those whose other participant is not
// among their participants are skipped); then, when any other user is known
// from the members of any community, the heading and one row per such user
// without a conversation, each user once, in order of first appearance.
// Shown presence: the user's entry in presence, else the record's status.
QList<DmSidebarRow> dmSidebarRows(const QList<net::DmConversation>& conversations,
                                  const QList<net::Member>& members, const QString& selfId,
                                  const QHash<QString, net::PresenceStatus>& presence);

} // namespace tavro::ui

Q_DECLARE_METATYPE(tavro::ui::DmSidebarRow)

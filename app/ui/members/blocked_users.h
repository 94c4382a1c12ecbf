#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace tavro::ui {

// The users blocked on this computer, for every account and community:
// stored under "tavro-blocked" in the client's settings as the text of a
// JSON array of user identifiers, read once and written whole at each
// change. Blocking sends nothing to the server.
//
// A stored value that is not such an array: its strings are kept when it is
// an array with other entries beside them; anything else counts as no one
// blocked (`readable` false), and stays as it is until the next block or
// unblock writes the set anew.
class BlockedUsers : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList ids READ ids NOTIFY changed)
public:
    static constexpr const char* settingsKey = "tavro-blocked";

    // fileName: an INI file to keep the value in; empty: the program's settings.
    explicit BlockedUsers(const QString& fileName = {}, QObject* parent = nullptr);
    ~BlockedUsers() override;

    // In the order they were blocked.
    QStringList ids() const { return ids_; }
    bool readable() const { return readable_; }
    Q_INVOKABLE bool contains(const QString& userId) const { return set_.contains(userId); }
    Q_INVOKABLE void block(const QString& userId);
    Q_INVOKABLE void unblock(const QString& userId);

signals:
    void changed();

private:
    void write();

    std::unique_ptr<QSettings> settings_;
    QStringList ids_;
    QSet<QString> set_;
    bool readable_ = true;
};

// The identifiers in a stored value (see BlockedUsers); readable says whether
// it was a JSON array (absent counts as an empty one).
QStringList parseBlockedIds(const QString& stored, bool* readable = nullptr);

} // namespace tavro::ui

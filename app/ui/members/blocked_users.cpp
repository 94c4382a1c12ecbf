/*
 * Holds the blocked identifiers twice, as an ordered list for display and as a set for lookups,
 * both loaded from the settings value once at construction. block and unblock update both, then
 * write() stores the whole list as compact JSON, syncs it and emits changed.
 */
#include "ui/members/blocked_users.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

namespace tavro::ui {

QStringList parseBlockedIds(const QString& stored, bool* readable) {
    QStringList ids;
    // A null string means nothing was stored, which counts as a readable empty array.
    bool isArray = stored.isNull();
    if (!stored.isNull()) {
        const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8());
        isArray = document.isArray();
        for (const QJsonValue& v : document.array()) {
            // Non-string, empty and repeated entries are dropped, e.g. ["a", 3, "", "a", "b"]
            // gives a, b.
            if (v.isString() && !v.toString().isEmpty() && !ids.contains(v.toString()))
                ids << v.toString();
        }
    }
    if (readable) *readable = isArray;
    return ids;
}

BlockedUsers::BlockedUsers(const QString& fileName, QObject* parent)
    : QObject(parent)
    , settings_(fileName.isEmpty() ? std::make_unique<QSettings>()
                                   : std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {
    const QVariant stored = settings_->value(QLatin1String(settingsKey));
    // A missing value becomes a null QString, so parseBlockedIds treats it as absent rather than
    // unreadable.
    ids_ = parseBlockedIds(stored.isValid() ? stored.toString() : QString(), &readable_);
    set_ = QSet<QString>(ids_.cbegin(), ids_.cend());
}

BlockedUsers::~BlockedUsers() = default;

void BlockedUsers::block(const QString& userId) {
    // Empty ids and ids already blocked neither write nor signal.
    if (userId.isEmpty() || set_.contains(userId)) return;
    ids_ << userId;
    set_.insert(userId);
    write();
}

void BlockedUsers::unblock(const QString& userId) {
    // remove returns false for someone not blocked, so nothing is written or signalled.
    if (!set_.remove(userId)) return;
    ids_.removeAll(userId);
    write();
}

void BlockedUsers::write() {
    settings_->setValue(
        QLatin1String(settingsKey),
        QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(ids_)).toJson(QJsonDocument::Compact)));
    settings_->sync();
    // The stored value is now a valid array, so readable turns true.
    readable_ = true;
    emit changed();
}

} // namespace tavro::ui

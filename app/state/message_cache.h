#pragma once

#include "state/list_change.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <algorithm>

namespace tavro::state {

// The change notifications of a message cache: before and after each change
// of one key's list, so list models can make one precise call.
class MessageCacheSignals : public QObject {
    Q_OBJECT
signals:
    void aboutToChange(const QString& key, tavro::state::ListChange change);
    void changed(const QString& key, tavro::state::ListChange change);
};

// Message lists by key (a channel, a conversation), oldest first. An entry
// exists only once a list was fetched or started; an empty one counts.
// Every edit goes through here and is announced before and after.
template <typename Record> class MessageCache {
public:
    MessageCacheSignals notifier;

    const QList<Record>* find(const QString& key) const {
        auto it = lists_.constFind(key);
        return it == lists_.cend() ? nullptr : &*it;
    }
    bool contains(const QString& key) const { return lists_.contains(key); }
    QStringList keys() const { return lists_.keys(); }
    bool isEmpty() const { return lists_.isEmpty(); }

    // Whether the key's list holds a message with this id (constant time).
    bool holds(const QString& key, const QString& id) const {
        auto it = ids_.constFind(key);
        return it != ids_.cend() && it->contains(id);
    }
    // The index of the message with this id in the key's list, or -1; the
    // search starts at the newest message.
    int indexOf(const QString& key, const QString& id) const {
        const QList<Record>* list = find(key);
        if (!list || !holds(key, id)) return -1;
        for (int i = int(list->size()) - 1; i >= 0; --i)
            if (list->at(i).id == id) return i;
        return -1;
    }

    void set(const QString& key, QList<Record> list) {
        announce(key, {ListChange::Reset}, [&] {
            QSet<QString>& ids = ids_[key];
            ids.clear();
            for (const Record& r : list)
                ids.insert(r.id);
            lists_.insert(key, std::move(list));
        });
    }
    void forget(const QString& key) {
        if (!contains(key)) return;
        announce(key, {ListChange::Reset}, [&] {
            lists_.remove(key);
            ids_.remove(key);
        });
    }
    // Inserts before `index` (the list's size: at the end); starts the entry
    // when there is none.
    void insert(const QString& key, int index, QList<Record> records) {
        if (records.isEmpty()) {
            if (!contains(key)) set(key, {});
            return;
        }
        if (!contains(key)) return set(key, std::move(records));
        announce(key, {ListChange::Insert, index, int(records.size())}, [&] {
            QSet<QString>& ids = ids_[key];
            for (const Record& r : records)
                ids.insert(r.id);
            QList<Record>& list = lists_[key];
            list.insert(index, records.size(), Record());
            std::move(records.begin(), records.end(), list.begin() + index);
        });
    }
    void append(const QString& key, Record record) {
        const int at = contains(key) ? int(find(key)->size()) : 0;
        insert(key, at, {std::move(record)});
    }
    void replaceAt(const QString& key, int index, Record record, ListChange::Part part) {
        announce(key, {ListChange::Replace, index, 1, part}, [&] {
            Record& slot = lists_[key][index];
            if (slot.id != record.id) {
                ids_[key].remove(slot.id);
                ids_[key].insert(record.id);
            }
            slot = std::move(record);
        });
    }
    void removeAt(const QString& key, int index) {
        announce(key, {ListChange::Remove, index, 1}, [&] {
            QList<Record>& list = lists_[key];
            const QString id = list.at(index).id;
            list.removeAt(index);
            // Another message with the same id may remain.
            if (std::none_of(list.cbegin(), list.cend(),
                             [&](const Record& r) { return r.id == id; }))
                ids_[key].remove(id);
        });
    }

    // Brings fetched messages (oldest first) into the key's list without
    // moving or dropping what it holds: a message already there is replaced
    // in place when it differs, a new one goes after the last message not
    // newer than it. Without an entry the fetched list becomes it.
    void merge(const QString& key, const QList<Record>& fetched) {
        if (!contains(key)) return set(key, fetched);
        for (const Record& record : fetched) {
            if (holds(key, record.id)) {
                const int at = indexOf(key, record.id);
                if (!(find(key)->at(at) == record)) replaceAt(key, at, record, ListChange::Whole);
                continue;
            }
            const QList<Record>& list = *find(key);
            int index = int(list.size());
            while (index > 0 && list.at(index - 1).createdAt > record.createdAt)
                --index;
            insert(key, index, {record});
        }
    }

private:
    template <typename Edit> void announce(const QString& key, ListChange change, Edit&& edit) {
        emit notifier.aboutToChange(key, change);
        edit();
        emit notifier.changed(key, change);
    }

    QHash<QString, QList<Record>> lists_;
    QHash<QString, QSet<QString>> ids_; // the ids in each list
};

} // namespace tavro::state

#pragma once

#include "state/list_change.h"

#include <QAbstractListModel>

namespace tavro::state {

// A list model over one entry of a store cache (a channel's messages, a
// conversation's messages), kept in step with the cache's before/after change
// notifications: an insertion is one rowsInserted, a removal one
// rowsRemoved, a replacement one dataChanged. Rows are read from the cache,
// never copied.
class CacheListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    // The entry exists in the cache (an empty one counts).
    bool loaded() const { return cachedCount(key_) >= 0; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }

signals:
    void loadedChanged();
    void countChanged();

protected:
    QString key() const { return key_; }
    // Returns false when the key was already set.
    bool setKey(const QString& key);
    // Entries cached under the key, or -1 when there is no entry.
    virtual int cachedCount(const QString& key) const = 0;
    // The roles a replacement of this part of an entry touches (empty: all).
    virtual QList<int> rolesOf(ListChange::Part part) const = 0;
    // After a change was announced to views: rows whose neighbours changed.
    virtual void neighboursChanged(const ListChange&) {}

    void aboutToChange(const QString& key, tavro::state::ListChange change);
    void changed(const QString& key, tavro::state::ListChange change);

private:
    QString key_;
    int rows_ = 0; // the row count announced to views
};

} // namespace tavro::state

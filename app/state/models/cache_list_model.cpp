/*
 * Turns a cache's before/after notifications for the current key into the matching begin/end model
 * calls. rows_ holds the count views were last told, updated between each begin and end.
 */
#include "state/models/cache_list_model.h"

namespace tavro::state {

bool CacheListModel::setKey(const QString& key) {
    if (key == key_) return false;
    beginResetModel();
    key_ = key;
    // cachedCount returns -1 without an entry; max turns that into zero rows.
    rows_ = std::max(0, cachedCount(key));
    endResetModel();
    emit loadedChanged();
    emit countChanged();
    return true;
}

void CacheListModel::aboutToChange(const QString& key, ListChange change) {
    if (key != key_) return;
    switch (change.kind) {
    case ListChange::Reset:
        beginResetModel();
        break;
    case ListChange::Insert:
        // The range is inclusive: an insert of 3 at index 5 covers rows 5 to 7.
        beginInsertRows({}, change.index, change.index + change.count - 1);
        break;
    case ListChange::Remove:
        beginRemoveRows({}, change.index, change.index + change.count - 1);
        break;
    // A replacement needs no begin call; changed() emits dataChanged alone.
    case ListChange::Replace:
        break;
    }
}

void CacheListModel::changed(const QString& key, ListChange change) {
    if (key != key_) return;
    switch (change.kind) {
    case ListChange::Reset:
        // The count is read again after a reset, since the whole list may differ.
        rows_ = std::max(0, cachedCount(key));
        endResetModel();
        emit loadedChanged();
        break;
    case ListChange::Insert:
        rows_ += change.count;
        endInsertRows();
        break;
    case ListChange::Remove:
        rows_ -= change.count;
        endRemoveRows();
        break;
    case ListChange::Replace: {
        const QModelIndex at = index(change.index);
        emit dataChanged(at, at, rolesOf(change.part));
        return; // the count is unchanged
    }
    }
    // Runs after the end call, so views already see the new rows.
    neighboursChanged(change);
    emit countChanged();
}

} // namespace tavro::state

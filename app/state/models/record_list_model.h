#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QSet>
#include <functional>

namespace tavro::state {

// A list model over one of the store's record lists, optionally narrowed by
// a filter value (a community, a channel). It keeps its own copy of its rows
// and, when the store's list changes, works out what happened: rows that left
// or moved are removed, rows changed in place get dataChanged, new and moved
// rows are inserted where they now stand. Only duplicate keys reset it.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    const QString& filter() const { return filter_; }
    void setFilter(const QString& filter);

    // Brings the rows in line with the store.
    virtual void refresh() = 0;

signals:
    void filterChanged();
    void countChanged();

private:
    QString filter_;
};

template <typename Record> class RecordListModelOf : public RecordListModel {
public:
    using Source = std::function<const QList<Record>&()>;
    using Field = std::function<const QString&(const Record&)>;
    using Key = std::function<QString(const Record&)>;

    // key names a row across changes; filterField (optional) is compared
    // with the filter when one is set.
    RecordListModelOf(Source source, Key key, Field filterField, QObject* parent)
        : RecordListModel(parent)
        , source_(std::move(source))
        , key_(std::move(key))
        , filterField_(std::move(filterField)) {
        const QMetaObject& mo = Record::staticMetaObject;
        for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
            roles_.insert(Qt::UserRole + 1 + i, mo.property(i).name());
        roles_.insert(Qt::UserRole, "record");
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    QHash<int, QByteArray> roleNames() const override { return roles_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows_.size()) return {};
        const Record& row = rows_.at(index.row());
        if (role == Qt::UserRole) return QVariant::fromValue(row);
        const int property = role - Qt::UserRole - 1;
        if (property < 0 || property >= Record::staticMetaObject.propertyCount()) return {};
        return Record::staticMetaObject.property(property).readOnGadget(&row);
    }
    const QList<Record>& rows() const { return rows_; }

    void refresh() override {
        QList<Record> next;
        const QString& wanted = filter();
        for (const Record& r : source_())
            if (wanted.isEmpty() || !filterField_ || filterField_(r) == wanted) next.append(r);
        apply(std::move(next));
    }

private:
    void apply(QList<Record> next) {
        QHash<QString, int> position; // key -> index in next
        for (int i = 0; i < next.size(); ++i)
            position.insert(key_(next[i]), i);
        if (position.size() != next.size()) return reset(std::move(next)); // keys not unique
        const int before = int(rows_.size());

        // Keep the longest run of rows that are still there in the same order;
        // every other row is removed (a moved row comes back where it belongs).
        QList<int> at(rows_.size(), -1);
        for (int i = 0; i < rows_.size(); ++i)
            at[i] = position.value(key_(rows_[i]), -1);
        const QList<bool> keep = longestIncreasingRun(at);
        for (int i = int(rows_.size()) - 1; i >= 0; --i) {
            if (keep[i]) continue;
            int first = i;
            while (first > 0 && !keep[first - 1])
                --first;
            beginRemoveRows({}, first, i);
            rows_.remove(first, i - first + 1);
            endRemoveRows();
            i = first;
        }
        // The kept rows are in order: fill the gaps and refresh changed rows.
        for (int j = 0; j < next.size();) {
            if (j < rows_.size() && key_(rows_[j]) == key_(next[j])) {
                if (!(rows_[j] == next[j])) {
                    rows_[j] = next[j];
                    emit dataChanged(index(j), index(j));
                }
                ++j;
                continue;
            }
            int last = j;
            const QString resume = j < rows_.size() ? key_(rows_[j]) : QString();
            while (last + 1 < next.size() && (resume.isNull() || key_(next[last + 1]) != resume))
                ++last;
            beginInsertRows({}, j, last);
            for (int k = j; k <= last; ++k)
                rows_.insert(k, next[k]);
            endInsertRows();
            j = last + 1;
        }
        if (rows_.size() != before) emit countChanged();
    }

    // Marks the entries of a longest strictly increasing subsequence of
    // values (entries of -1 are never part of it).
    static QList<bool> longestIncreasingRun(const QList<int>& values) {
        QList<int> tails, tailIndex, previous(values.size(), -1);
        for (int i = 0; i < values.size(); ++i) {
            if (values[i] < 0) continue;
            auto it = std::lower_bound(tails.begin(), tails.end(), values[i]);
            const int length = int(it - tails.begin());
            if (it == tails.end()) {
                tails.append(values[i]);
                tailIndex.append(i);
            } else {
                *it = values[i];
                tailIndex[length] = i;
            }
            previous[i] = length > 0 ? tailIndex[length - 1] : -1;
        }
        QList<bool> keep(values.size(), false);
        for (int i = tailIndex.isEmpty() ? -1 : tailIndex.last(); i >= 0; i = previous[i])
            keep[i] = true;
        return keep;
    }

    void reset(QList<Record> next) {
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
        emit countChanged();
    }

    Source source_;
    Key key_;
    Field filterField_;
    QList<Record> rows_;
    QHash<int, QByteArray> roles_;
};

} // namespace tavro::state

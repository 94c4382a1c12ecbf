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
// are removed, rows changed in place get dataChanged, new rows at the end are
// inserted. Only a change of order beyond that resets the model.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    QString filter() const { return filter_; }
    void setFilter(const QString& filter);

    // Brings the rows in line with the store.
    virtual void refresh() = 0;

signals:
    void filterChanged();
    void countChanged();

private:
    QString filter_;
};

template <typename Record>
class RecordListModelOf : public RecordListModel {
public:
    using Source = std::function<const QList<Record>&()>;
    using Field = std::function<QString(const Record&)>;

    // key names a row across changes; filterField (optional) is compared
    // with the filter when one is set.
    RecordListModelOf(Source source, Field key, Field filterField, QObject* parent)
        : RecordListModel(parent), source_(std::move(source)), key_(std::move(key)),
          filterField_(std::move(filterField)) {
        const QMetaObject& mo = Record::staticMetaObject;
        for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
            roles_.insert(Qt::UserRole + 1 + i, mo.property(i).name());
        roles_.insert(Qt::UserRole, "record");
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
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
        for (const Record& r : source_())
            if (filter().isEmpty() || !filterField_ || filterField_(r) == filter()) next.append(r);
        apply(std::move(next));
    }

private:
    void apply(QList<Record> next) {
        QSet<QString> nextKeys;
        for (const Record& r : next) nextKeys.insert(key_(r));
        if (nextKeys.size() != next.size()) return reset(std::move(next)); // keys not unique
        const int before = int(rows_.size());
        // Rows that left, from the end so indices stay valid.
        for (int i = int(rows_.size()) - 1; i >= 0; --i) {
            if (nextKeys.contains(key_(rows_[i]))) continue;
            int first = i;
            while (first > 0 && !nextKeys.contains(key_(rows_[first - 1]))) --first;
            beginRemoveRows({}, first, i);
            rows_.remove(first, i - first + 1);
            endRemoveRows();
            i = first;
        }
        // The rows that stay must lead the new list in the same order; from the
        // first that does not, they are taken out and come back at the end.
        int same = 0;
        while (same < rows_.size() && same < next.size() && key_(rows_[same]) == key_(next[same])) ++same;
        if (same < rows_.size()) {
            beginRemoveRows({}, same, int(rows_.size()) - 1);
            rows_.resize(same);
            endRemoveRows();
        }
        for (int i = 0; i < same; ++i) {
            if (rows_[i] == next[i]) continue;
            rows_[i] = next[i];
            emit dataChanged(index(i), index(i));
        }
        if (next.size() > same) {
            beginInsertRows({}, same, int(next.size()) - 1);
            rows_ = std::move(next);
            endInsertRows();
        }
        if (rows_.size() != before) emit countChanged();
    }

    void reset(QList<Record> next) {
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
        emit countChanged();
    }

    Source source_;
    Field key_;
    Field filterField_;
    QList<Record> rows_;
    QHash<int, QByteArray> roles_;
};

} // namespace tavro::state

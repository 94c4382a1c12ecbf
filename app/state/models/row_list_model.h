#pragma once

#include "state/models/record_list_model.h"

namespace tavro::state {

// A list model over rows a view model works out itself (a sidebar's rows,
// say). Row is a gadget with a `key` member naming it across changes;
// setRows() turns the difference into the fewest row insertions, removals
// and changes.
template <typename Row> class RowListModel : public RecordListModelOf<Row> {
public:
    explicit RowListModel(QObject* parent = nullptr)
        : RecordListModelOf<Row>([this]() -> const QList<Row>& { return next_; },
                                 [](const Row& row) { return row.key; }, nullptr, parent) {}

    void setRows(QList<Row> rows) {
        next_ = std::move(rows);
        this->refresh();
    }

private:
    QList<Row> next_;
};

} // namespace tavro::state

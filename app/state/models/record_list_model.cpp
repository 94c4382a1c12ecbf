#include "state/models/record_list_model.h"

namespace tavro::state {

// Setting the same value does nothing. Otherwise the rows are re-filtered before filterChanged is
// emitted, so listeners already see the new rows.
void RecordListModel::setFilter(const QString& filter) {
    if (filter == filter_) return;
    filter_ = filter;
    refresh();
    emit filterChanged();
}

} // namespace tavro::state

#pragma once

#include <QMetaType>

namespace tavro::state {

// How one list of the store changed, in the terms a list model needs.
struct ListChange {
    enum Kind { Reset, Insert, Replace, Remove };
    // What changed in a replaced entry.
    enum Part { Whole, Reactions };

    Kind kind = Reset;
    int index = 0; // first affected entry
    int count = 1; // Insert, Remove: how many entries from index
    Part part = Whole;

    friend bool operator==(const ListChange&, const ListChange&) = default;
};

} // namespace tavro::state

Q_DECLARE_METATYPE(tavro::state::ListChange)

#pragma once
// The priorities a drag within one half of a list gives. The half is sorted savings items first,
// so a drag stays within the dragged item's group: a drop on the other group's rows lands on the
// group's nearest row. The items between the two positions take their neighbour's priority one
// step towards the start of the drag, and the dragged item takes the priority of the one it was
// dropped on; the other items keep their order. Where the group's priorities do not rise (items
// that share one), they are first made to, within the range of a priority, so the item lands on
// that row. Only the priorities move; the caller sorts.
#include "store/entities/Purchase.h"
#include "store/screens/ObjectUpdateStorage.h"

#include <vector>

class PriorityShift {
public:
    // Changes the priorities in `array` (sorted as the half is) and answers each changed one (to
    // be stored). A drop onto the row where the drag began, or a row outside the array, changes
    // nothing.
    static std::vector<PurchasePriority> movePriorityFromIndexToIndex(std::vector<Purchase>& array, int from, int to);
};

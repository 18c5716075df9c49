#include "shopping/PriorityShift.h"

#include <algorithm>
#include <limits>

std::vector<PurchasePriority> PriorityShift::movePriorityFromIndexToIndex(std::vector<Purchase>& array, int from,
                                                                          int to)
{
    const int size = int(array.size());
    if (from < 0 || to < 0 || from >= size || to >= size)
        return {};
    const auto at = [&](int index) -> Purchase& { return array[std::size_t(index)]; };
    // The dragged item's group, savings items or ordinary ones, which the sort keeps apart: a drop
    // beyond it lands on the group's nearest row.
    int first = from;
    int last = from;
    while (first > 0 && at(first - 1).isAccum == at(from).isAccum)
        --first;
    while (last + 1 < size && at(last + 1).isAccum == at(from).isAccum)
        ++last;
    to = std::clamp(to, first, last);
    if (from == to)
        return {};

    std::vector<qint32> before;
    for (const Purchase& item : array)
        before.push_back(item.priority);
    std::vector<int> touched; // in the order the priorities change
    const auto take = [&](int index, qint32 value) {
        at(index).priority = value;
        if (std::find(touched.begin(), touched.end(), index) == touched.end())
            touched.push_back(index);
    };
    // The shift moves an item to exactly the row it was dropped on only where the priorities rise
    // along the group. Items entered on the service's site come without an order and share one
    // priority (0), so the group's priorities are first made to rise in the order shown, each kept
    // where it already does. At the top of the range they make room downwards instead.
    std::vector<qint64> rising;
    for (int i = first; i <= last; ++i)
        rising.push_back(i == first ? at(i).priority : std::max<qint64>(at(i).priority, rising.back() + 1));
    qint64 room = std::numeric_limits<qint32>::max(); // the most the item may keep
    for (auto it = rising.rbegin(); it != rising.rend(); ++it) {
        *it = std::min(*it, room);
        room = *it - 1;
    }
    for (int i = first; i <= last; ++i) {
        if (rising[std::size_t(i - first)] != at(i).priority)
            take(i, qint32(rising[std::size_t(i - first)]));
    }
    const qint32 dropped = at(to).priority;
    if (from < to) {
        for (int i = to; i > from; --i)
            take(i, at(i - 1).priority);
    } else {
        for (int i = to; i < from; ++i)
            take(i, at(i + 1).priority);
    }
    take(from, dropped);
    std::vector<PurchasePriority> changed;
    for (const int index : touched) {
        if (at(index).priority != before[std::size_t(index)])
            changed.push_back({at(index).moId, at(index).priority});
    }
    return changed;
}

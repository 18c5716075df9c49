#include "shopping/PriorityShift.h"

#include <algorithm>

std::vector<PurchasePriority> PriorityShift::movePriorityFromIndexToIndex(std::vector<Purchase>& array, int from,
                                                                          int to)
{
    const int size = int(array.size());
    if (from == to || from < 0 || to < 0 || from >= size || to >= size)
        return {};
    std::vector<qint32> before;
    for (const Purchase& item : array)
        before.push_back(item.priority);
    std::vector<int> touched; // in the order the priorities change
    const auto priority = [&](int index) { return array[std::size_t(index)].priority; };
    const auto take = [&](int index, qint32 value) {
        array[std::size_t(index)].priority = value;
        if (std::find(touched.begin(), touched.end(), index) == touched.end())
            touched.push_back(index);
    };
    // The shift moves an item to exactly the row it was dropped on only where the priorities rise
    // along the half. Items entered on the service's site come without an order and share one
    // priority (0), so the half's priorities are first made to rise, each kept where it already
    // does; the items kept before the others (savings) rise among themselves.
    for (int i = 1; i < size; ++i) {
        if (array[std::size_t(i)].isAccum == array[std::size_t(i - 1)].isAccum && priority(i) <= priority(i - 1))
            take(i, priority(i - 1) + 1);
    }
    const qint32 dropped = priority(to);
    if (from < to) {
        for (int i = to; i > from; --i)
            take(i, priority(i - 1));
    } else {
        for (int i = to; i < from; ++i)
            take(i, priority(i + 1));
    }
    take(from, dropped);
    std::vector<PurchasePriority> changed;
    for (const int index : touched) {
        if (priority(index) != before[std::size_t(index)])
            changed.push_back({array[std::size_t(index)].moId, priority(index)});
    }
    return changed;
}

#include "shopping/PriorityShift.h"

std::vector<PurchasePriority> PriorityShift::movePriorityFromIndexToIndex(std::vector<Purchase>& array, int from,
                                                                          int to)
{
    const int size = int(array.size());
    if (from == to || from < 0 || to < 0 || from >= size || to >= size)
        return {};
    const qint32 dropped = array[std::size_t(to)].priority;
    std::vector<PurchasePriority> changed;
    auto take = [&](int index, qint32 priority) {
        Purchase& item = array[std::size_t(index)];
        item.priority = priority;
        changed.push_back({item.moId, priority});
    };
    if (from < to) {
        for (int i = to; i > from; --i)
            take(i, array[std::size_t(i - 1)].priority);
    } else {
        for (int i = to; i < from; ++i)
            take(i, array[std::size_t(i + 1)].priority);
    }
    take(from, dropped);
    return changed;
}

#pragma once
// Column-by-column comparison of two entity rows (every mapped member and the internal key),
// naming the first column that differs.
#include "store/entities/EntityTraits.h"

#include <gtest/gtest.h>

template <class E> testing::AssertionResult sameRow(const E& expected, const E& actual)
{
    if (expected.pk != actual.pk)
        return testing::AssertionFailure() << "pk differs";
    const char* differing = nullptr;
    std::apply(
        [&](const auto&... c) {
            ((differing = differing ? differing : (expected.*(c.member) == actual.*(c.member) ? nullptr : c.name)),
             ...);
        },
        EntityTraits<E>::columns);
    if (differing)
        return testing::AssertionFailure() << EntityTraits<E>::table << "." << differing << " differs";
    return testing::AssertionSuccess();
}

#pragma once
// Early return of a failed store step inside a function that itself answers a StoreResult:
// the engine's store operations chain many steps, and each failure goes back to the caller as
// it is (the store layer never throws).
#define LW_TRY(expression)                                                                                             \
    do {                                                                                                               \
        if (auto lwTryStatus = (expression); !lwTryStatus)                                                             \
            return lwTryStatus.error();                                                                                \
    } while (0)

#define LW_TRY_ASSIGN(variable, expression)                                                                            \
    auto variable##Result = (expression);                                                                              \
    if (!variable##Result)                                                                                             \
        return variable##Result.error();                                                                               \
    auto variable = std::move(variable##Result).value()

#include <optional>
#include <vector>

// The rows of a lookup that answers nothing for no match, as a plain (possibly empty) list for
// code that only walks them.
template <class T> std::vector<T> allRows(std::optional<std::vector<T>> rows)
{
    std::vector<T> result;
    if (rows)
        result.swap(*rows);
    return result;
}

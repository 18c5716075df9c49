#pragma once
// The delete of an operation from the day history, behind the operation screens' edit guard
// (refused while a synchronisation runs or the engine holds the edit lock). An expense or income
// goes with its change-log delete row, a transfer or exchange as a pair with its outgoing
// record's row, each in one store write: a write that fails leaves the record and writes no row,
// and the user is told. The caller tells the other screens.
#include <functional>

class UICoreDataStorage;
struct HistoryRow;

class HistoryRowDelete {
public:
    // True when the operation was deleted.
    static bool commit(const HistoryRow& row, UICoreDataStorage& storage,
                       const std::function<bool()>& synchronizationRunning);
};

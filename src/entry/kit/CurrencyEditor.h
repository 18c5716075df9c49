#pragma once
// The currency screen's changes without its widgets: a new currency or a new name (the name
// checked before anything is written), and the removal of a currency, refused in this order:
// while a synchronisation runs, for the default currency, for a currency that records use, while
// the engine holds the edit lock. Each change is one store write with its change-log rows; a
// refused or failed change writes nothing and says why. After a change the lists that show
// currencies re-read (the writer tells them, StoreEvents::placesChanged).
#include "store/entities/Currency.h"

#include <functional>
#include <optional>

class UICoreDataStorage;

class CurrencyEditor {
public:
    CurrencyEditor(UICoreDataStorage& storage, std::function<bool()> synchronizationRunning);

    // Adds a currency named `typed` when `renamed` is empty, else renames it: `renamed` as the
    // screen read it; only a name changed from that one is written, and only the name. The stored
    // currency, or nothing when refused or failed.
    std::optional<Currency> setCurrencyName(const QString& typed, std::optional<Currency> renamed);
    bool removeCurrency(const Currency& currency);

private:
    // The refusals that come before the edit lock.
    bool mayRemove(const Currency& currency) const;
    static void showRecordsRefusal();
    void changed(const char* lastAction) const;

    UICoreDataStorage& storage_;
    std::function<bool()> synchronizationRunning_;
};

#pragma once
// The screen that opened the currency picker: it hears the chosen currency, and after a
// currency was deleted it hears the first one left and reloads what it shows.
#include "store/entities/Currency.h"

class CurrencySelectorDelegate {
public:
    virtual ~CurrencySelectorDelegate() = default;
    virtual void setCurrencyWith(const Currency& /*currency*/) { }
    virtual void refreshAfterSync() = 0;
};

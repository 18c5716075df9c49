#pragma once
// What the currency name form hands back: the typed name, for the picker to check and store.
// True when it was stored (the form then closes); false keeps the form as typed.
#include <QString>

class EditCurrencyDelegate {
public:
    virtual ~EditCurrencyDelegate() = default;
    virtual bool setCurrencyName(const QString& name) = 0;
};

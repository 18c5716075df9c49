#pragma once
// The rows of the currency picker: the family's visible currencies (the default first), each
// named by its key; while the picker edits, each row shows the mark that it opens the name form.
#include "entry/kit/ui/StoreListModel.h"
#include "store/entities/Currency.h"

#include <vector>

class UICoreDataStorage;

class CurrencyListModel final : public StoreListModel {
    Q_OBJECT
public:
    CurrencyListModel(UICoreDataStorage& storage, QObject* parent);

    const std::vector<Currency>& currencies() const { return currencies_; }
    void setEditing(bool editing);

private:
    void read() override;
    void clear() override;
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;

    UICoreDataStorage& storage_;
    std::vector<Currency> currencies_;
    bool editing_ = false;
};

#pragma once
// The rows of the loan picker: the debt places it was opened with, in their order, and under
// them the row of the "New lend" button, which is no row to tap. The places are those the
// opener read; the list does not follow the store.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableModel.h"
#include "store/entities/MyObject.h"

#include <vector>

class LendPlacesModel final : public TableModel, private TableDataSource {
    Q_OBJECT
public:
    LendPlacesModel(std::vector<MyObject> places, QObject* parent);

    const std::vector<MyObject>& places() const { return places_; }
    // Whether `index` is the row of the "New lend" button.
    bool isNewLendRow(const QModelIndex& index) const;
    IndexPath newLendRow() const { return {0, int(places_.size())}; }

private:
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;

    std::vector<MyObject> places_;
};

#pragma once
// The rows of the place picker: every place an operation may use, ordinary places first, then
// debt places, each group in its own order, each with its icon and named by its key.
#include "entry/kit/ui/StoreListModel.h"
#include "store/entities/MyObject.h"

#include <vector>

class UICoreDataManage;

class PlaceListModel final : public StoreListModel {
    Q_OBJECT
public:
    PlaceListModel(UICoreDataManage& places, QObject* parent);

    const std::vector<MyObject>& places() const { return places_; }

private:
    void read() override;
    void clear() override;
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;

    UICoreDataManage& lookups_;
    std::vector<MyObject> places_;
};

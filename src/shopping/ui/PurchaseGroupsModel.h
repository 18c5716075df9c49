#pragma once
// The rows of the overview of shopping lists: the family's lists and the user's private ones, by
// id, each opening its list. It follows the shopping lists and the places and dictionaries; while
// the overview is hidden (under a list) it keeps its rows and reads them again when the overview
// shows after a change.
#include "entry/kit/ui/StoreListModel.h"

#include <QVariantMap>

#include <vector>

class UICoreDataStorage;

class PurchaseGroupsModel final : public StoreListModel {
    Q_OBJECT
public:
    explicit PurchaseGroupsModel(UICoreDataStorage& storage, QObject* parent = nullptr);

    // Each list as the store gives it ("group_id", "name", "isOpen", "numberOfPurchases").
    const std::vector<QVariantMap>& groups() const { return groups_; }

private:
    void read() override;
    void clear() override;
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;

    UICoreDataStorage& storage_;
    std::vector<QVariantMap> groups_;
};

#pragma once
// The SMS import settings' view of the store, answered by the engine's store manager: the
// current family's places, categories and sources that are not hidden. The questions are asked
// on the manager's queue (the engine's).
#include "smsimport/core/SmsSettingsCatalog.h"

#include "store/entities/MyObject.h"

#include <functional>
#include <vector>

class CoreDataManage;

class StoreSmsSettingsCatalog final : public SmsSettingsCatalog {
public:
    explicit StoreSmsSettingsCatalog(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    void whenAnswering(std::function<void()> questions) const override;
    bool isVisiblePlace(qint64 id) const override;
    QList<qint64> visiblePlaces() const override;
    bool isVisibleCategory(qint64 id) const override;
    std::optional<qint64> anyVisibleCategory() const override;
    bool isVisibleSource(qint64 id) const override;
    std::optional<qint64> anyVisibleSource() const override;

private:
    // The current family's objects of the type that pass `keep`, in the store's order; none
    // when the store cannot answer.
    std::vector<MyObject> objects(qint32 type, const std::function<bool(const MyObject&)>& keep) const;
    bool isVisible(qint32 type, qint64 id) const;
    std::optional<qint64> anyVisible(qint32 type) const;

    CoreDataManage& manager_;
};

#pragma once
// The widget's six fast-operation templates of the logged-in user ("FastOperations"), in slot
// order. Loading keeps the valid stored templates (an invalid one is skipped and the ones after
// it move up) and fills the list up to six with the data source's default template. When the
// shared store cannot be read the list stays empty, so nothing is written over the templates
// the store still holds.
#include "entry/sharedstore/FastOperation.h"

#include <functional>
#include <memory>
#include <vector>

class FastOperations {
public:
    static constexpr std::size_t capacity = 6;

    // Loads the list; without a data source no default templates are added.
    explicit FastOperations(std::shared_ptr<const FastOperationsDataSource> dataSource = {});

    const std::vector<FastOperation>& fastOperations() const { return fastOperations_; }
    // The template in slot `index`; none when the list holds none there.
    const FastOperation* fastOperationForIndex(std::size_t index) const;

    // Each sets one field of the template in slot `index` (nothing when there is none), then
    // synchronizes: the answer is synchronize's.
    bool setRepositoryId(qint64 id, std::size_t index);
    bool setCategoryId(qint64 id, std::size_t index);
    bool setCurrencyId(qint64 id, std::size_t index);
    bool setComment(const QString& comment, std::size_t index);

    // Repairs slots 0 to 5 (ids no longer offered become the defaults, names and icons looked
    // up again) and stores them as the list of six. Needs a data source and a loaded list;
    // false without them or when the shared store could not be written.
    bool synchronize();

private:
    bool setField(std::size_t index, const std::function<void(FastOperationKey&)>& set);

    std::shared_ptr<const FastOperationsDataSource> dataSource_;
    std::vector<FastOperation> fastOperations_;
};

#include "widget/WidgetTemplates.h"

bool WidgetTemplates::followUser(const QString& loggedUserId)
{
    if (isReadFor(loggedUserId))
        return false;
    readFor_ = loggedUserId;
    templates_.emplace();
    return true;
}

const FastOperation* WidgetTemplates::at(int slot) const
{
    if (!templates_ || slot < 0 || std::size_t(slot) >= templates_->fastOperations().size())
        return nullptr;
    return &templates_->fastOperations()[std::size_t(slot)];
}

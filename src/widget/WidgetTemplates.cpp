/*
 * Holds the templates last read and the user they were read for, and replaces both whenever a
 * fresh read differs.
 */
#include "widget/WidgetTemplates.h"

#include <algorithm>

namespace {

bool sameTemplates(const FastOperations& held, const FastOperations& stored)
{
    // The two-range std::equal also fails when the counts differ; templates compare by their
    // dictionary values.
    return std::equal(held.fastOperations().begin(), held.fastOperations().end(), stored.fastOperations().begin(),
                      stored.fastOperations().end(), [](const FastOperation& a, const FastOperation& b) {
                          return a.dictionaryValue() == b.dictionaryValue();
                      });
}

} // namespace

bool WidgetTemplates::follow(const QString& loggedUserId)
{
    FastOperations stored;
    // A first call, another user or changed contents all replace the held set.
    if (readFor_ == loggedUserId && templates_ && sameTemplates(*templates_, stored))
        return false;
    readFor_ = loggedUserId;
    templates_.emplace(std::move(stored));
    return true;
}

const FastOperation* WidgetTemplates::at(int slot) const
{
    if (!templates_ || slot < 0 || std::size_t(slot) >= templates_->fastOperations().size())
        return nullptr;
    return &templates_->fastOperations()[std::size_t(slot)];
}

#pragma once
// The templates the widget shows: the logged-in user's valid stored ones, 0 to 6 of them, never
// filled up with defaults (the widget has no store to take defaults from). They are read once
// for a user and read again only when another user has logged in, so the widget never offers
// one user's templates to another.
#include "entry/sharedstore/FastOperations.h"

#include <QString>

#include <optional>

class WidgetTemplates {
public:
    // Reads the templates when they were not read for `loggedUserId` yet; true when it read them.
    bool followUser(const QString& loggedUserId);
    bool isReadFor(const QString& loggedUserId) const { return readFor_ == loggedUserId; }

    bool empty() const { return !templates_ || templates_->fastOperations().empty(); }
    // The template of the slot; nothing when the slot has none.
    const FastOperation* at(int slot) const;

private:
    std::optional<QString> readFor_;
    std::optional<FastOperations> templates_;
};

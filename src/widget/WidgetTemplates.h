#pragma once
// The templates the widget shows: the logged-in user's valid stored ones, 0 to 6 of them, never
// filled up with defaults (the widget has no store to take defaults from). The widget follows
// the shared store while it runs: `follow` reads the stored templates again and says whether
// they differ from those shown (another user logged in, or the application changed them), so
// the widget never offers one user's templates to another, nor a template that is gone.
#include "entry/sharedstore/FastOperations.h"

#include <QString>

#include <optional>

class WidgetTemplates {
public:
    // Reads the templates stored for `loggedUserId`; true when they are not the ones held (read
    // for another user, or changed since), which are then replaced.
    bool follow(const QString& loggedUserId);

    bool empty() const { return !templates_ || templates_->fastOperations().empty(); }
    // The template of the slot; nothing when the slot has none.
    const FastOperation* at(int slot) const;

private:
    std::optional<QString> readFor_;
    std::optional<FastOperations> templates_;
};

#pragma once
// The payments the widget leaves for the application under the logged-in user's "payments",
// oldest first. The widget only ever appends; the application takes what it imported away.
// Both sides change the list inside one update of the shared store under its cross-process
// lock, so a payment appended while the application imports is neither lost nor taken twice.
#include "entry/sharedstore/FastOperationDTO.h"

#include <QVariantList>

#include <optional>

class FastOperationDTOs {
public:
    // The stored payments as they are (malformed ones included); empty when there are none or
    // nobody is logged in; nothing when the store could not be read.
    static std::optional<QVariantList> storedPayments();
    // Appends one payment (the widget's side). False when nobody is logged in or the store
    // could not be written.
    static bool addPayment(const FastOperationDTO& payment);
    // Removes each of `taken` once (the first equal stored payment) and the key when nothing is
    // left; payments stored after `taken` was read stay. False when the store could not be
    // written.
    static bool removePayments(const QVariantList& taken);
};

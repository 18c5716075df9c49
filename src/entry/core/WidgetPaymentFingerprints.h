#pragma once
// What recognises a payment waiting in the shared store from one import to the next: a hash of
// its stored form (every key as the widget wrote it, the date to the millisecond), followed by
// the number of equal payments before it in the list, so two equal payments stay two. The
// stored form never changes while a payment waits, so its fingerprint does not either.
#include <QStringList>
#include <QVariantList>

class WidgetPaymentFingerprints {
public:
    // One fingerprint per payment, in the list's order.
    static QStringList of(const QVariantList& payments);
};

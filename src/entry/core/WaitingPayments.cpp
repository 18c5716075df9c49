/*
 * Sorts each stored payment by its fingerprint. A payment the engine's store already holds is only
 * to be taken away. Any other payment is parsed and, well-formed or not, counts as settled by this
 * import.
 */
#include "entry/core/WaitingPayments.h"

#include "entry/core/WidgetPaymentFingerprints.h"

WaitingPayments::WaitingPayments(const QVariantList& stored, const QSet<QString>& settledBefore)
    : gone_(settledBefore)
{
    const QStringList fingerprints = WidgetPaymentFingerprints::of(stored);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QVariant& payment = stored[i];
        const QString& fingerprint = fingerprints[i];
        // gone_ starts as every fingerprint settled before and loses each one still stored; what
        // remains belongs to payments already removed.
        gone_.remove(fingerprint);
        if (settledBefore.contains(fingerprint)) {
            alreadySettled_.append(payment);
            alreadySettledFingerprints_.append(fingerprint);
            continue;
        }
        if (std::optional<FastOperationDTO> wellFormed = FastOperationDTO::fromStored(payment))
            wellFormed_.push_back(*wellFormed);
        else
            malformed_.append(payment);
        newlySettled_.append(payment);
        newFingerprints_.append(fingerprint);
    }
}

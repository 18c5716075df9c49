#pragma once
// The payments one import finds waiting in the shared store, sorted by what becomes of them:
// those an earlier import settled already (a crash or a failed removal left them stored; they
// are only taken away), the malformed ones (reported once, then settled and taken away) and the
// well-formed ones (made into records, then settled and taken away). Each keeps its stored form,
// which is what the removal matches, and its fingerprint, which is what the engine's store keeps.
#include "entry/sharedstore/FastOperationDTO.h"

#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <vector>

class WaitingPayments {
public:
    // `settledBefore`: the fingerprints the engine's store holds for the user.
    WaitingPayments(const QVariantList& stored, const QSet<QString>& settledBefore);

    const QVariantList& alreadySettled() const { return alreadySettled_; }
    const QStringList& alreadySettledFingerprints() const { return alreadySettledFingerprints_; }
    const QVariantList& malformed() const { return malformed_; }
    // In stored order; the import may replace their ids before it makes the records.
    std::vector<FastOperationDTO>& wellFormed() { return wellFormed_; }
    // Malformed and well-formed: the stored forms and the fingerprints this import settles.
    const QVariantList& newlySettled() const { return newlySettled_; }
    const QStringList& newFingerprints() const { return newFingerprints_; }
    // Settled before and no longer stored: their fingerprints are not needed any more.
    const QSet<QString>& gone() const { return gone_; }

private:
    QVariantList alreadySettled_;
    QStringList alreadySettledFingerprints_;
    QVariantList malformed_;
    std::vector<FastOperationDTO> wellFormed_;
    QVariantList newlySettled_;
    QStringList newFingerprints_;
    QSet<QString> gone_;
};

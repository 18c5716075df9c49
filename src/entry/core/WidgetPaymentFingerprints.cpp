/*
 * Hashes each payment's property-list encoding with SHA-256 and appends a counter kept per hash.
 */
#include "entry/core/WidgetPaymentFingerprints.h"

#include "platform/PropertyListFile.h"

#include <QCryptographicHash>
#include <QHash>

QStringList WidgetPaymentFingerprints::of(const QVariantList& payments)
{
    QStringList fingerprints;
    fingerprints.reserve(payments.size());
    QHash<QByteArray, int> seen;
    for (const QVariant& payment : payments) {
        // The property-list form writes a dictionary's keys in order: equal payments give equal
        // texts.
        const QByteArray form = PropertyListFile::encode({{QStringLiteral("payment"), payment}});
        const QByteArray hash = QCryptographicHash::hash(form, QCryptographicHash::Sha256).toHex();
        // seen[hash]++ yields 0 for the first occurrence, then 1, then 2. For example, two equal
        // payments get "<hash>/0" and "<hash>/1".
        fingerprints.append(QStringLiteral("%1/%2").arg(QString::fromLatin1(hash)).arg(seen[hash]++));
    }
    return fingerprints;
}

/*
 * Reads the stored installation id or creates one within the same update of the user defaults,
 * then synchronizes the defaults before returning it.
 */
#include "sync/protocol/InstallationId.h"

#include "platform/UserDefaults.h"

#include <QRandomGenerator>

namespace {
const QString kKey = QStringLiteral("app_instance_id_v2");
}

QString InstallationId::current()
{
    // One read-modify-write, so two first callers cannot store two different ids.
    const QVariant stored = UserDefaults::standard().update(kKey, [](const QVariant& old) {
        if (old.isValid() && !old.toString().isEmpty())
            return old;
        const quint64 high = QRandomGenerator::system()->generate();
        const quint64 low = QRandomGenerator::system()->generate();
        // Two 32-bit draws make one 64-bit value, printed as signed, so the id may be negative.
        return QVariant(QString::number(static_cast<qint64>((high << 32) | low)));
    });
    UserDefaults::standard().synchronize();
    return stored.toString();
}

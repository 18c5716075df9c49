/*
 * Keeps crash and error reports as a list under "ApprovedCrashReports" in the standard user
 * defaults. New reports are appended and the oldest ones dropped beyond ten, and reports that were
 * sent are removed one by one. Both changes are read-modify-write steps through
 * UserDefaults::update, followed by a synchronize.
 */
#include "foundation/settings/BWQuincyManager.h"

#include "foundation/GlobalState.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace {

const QString reportsKey = QStringLiteral("ApprovedCrashReports");
// The cap on stored reports; the oldest ones are dropped first.
constexpr qsizetype maximumReports = 10;

void insertWhenKnown(QVariantMap& report, const QString& key, const QString& value)
{
    // A null value is left out, while an empty but non-null string is still stored.
    if (!value.isNull())
        report.insert(key, value);
}

} // namespace

BWQuincyManager& BWQuincyManager::sharedQuincyManager()
{
    static BWQuincyManager manager;
    return manager;
}

QVariantMap BWQuincyManager::reportWithSubjectBody(const QString& subject, const QString& body)
{
    // Subject, body and application version are always present; user id and login only when known.
    QVariantMap report{{QStringLiteral("Subject"), subject},
                       {QStringLiteral("Body"), body},
                       {QStringLiteral("Systemversion"), QCoreApplication::applicationVersion()}};
    insertWhenKnown(report, QStringLiteral("UserID"), currentUserIdentString());
    insertWhenKnown(report, QStringLiteral("Login"), currentUserLogin());
    return report;
}

void BWQuincyManager::saveCrashReportAndErrorInfo(const QVariantMap& report)
{
    // An empty map is not stored, so an empty report never takes a slot.
    if (report.isEmpty())
        return;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.update(reportsKey, [&](const QVariant& stored) {
        QVariantList reports = stored.toList();
        reports.append(report);
        // Eleven reports after the append drop to ten by losing the first, oldest one.
        while (reports.size() > maximumReports)
            reports.removeFirst();
        return QVariant(reports);
    });
    defaults.synchronize();
}

QVariantList BWQuincyManager::getArrayCrashReports() const
{
    return UserDefaults::standard().value(reportsKey).toList();
}

void BWQuincyManager::saveArrayCrashReports(const QVariantList& reports)
{
    // Replaces the whole list as given, without the cap and without a synchronize.
    UserDefaults::standard().setValue(reportsKey, reports);
}

void BWQuincyManager::removeArrayCrashReporter()
{
    UserDefaults::standard().removeObjectForKey(reportsKey);
}

void BWQuincyManager::removeSentReports(const QVariantList& sent)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.update(reportsKey, [&](const QVariant& stored) {
        QVariantList reports = stored.toList();
        for (const QVariant& report : sent) {
            // Each sent report removes the first equal stored one only, so a report stored twice
            // and sent once leaves one copy.
            if (const qsizetype at = reports.indexOf(report); at >= 0)
                reports.removeAt(at);
        }
        // A list that ends up empty is handed back as an invalid QVariant rather than an empty
        // list.
        return reports.isEmpty() ? QVariant() : QVariant(reports);
    });
    defaults.synchronize();
}

#pragma once
// The error-report store: reports of unexpected states (server faults, balances that do not
// match, broken change-log entries, failed registrations) are kept in the standard user
// defaults under "ApprovedCrashReports", oldest first, at most 10, until a later upload.
// Nothing is sent when a report is saved.
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class BWQuincyManager {
public:
    static BWQuincyManager& sharedQuincyManager();

    // A report dictionary: "Subject" and "Body" as given, "UserID" and "Login" of the current
    // user when known, "Systemversion" the application's version.
    static QVariantMap reportWithSubjectBody(const QString& subject, const QString& body);

    // Appends the report and drops the oldest beyond 10, in one step under the defaults' lock,
    // so reports saved at the same moment from different threads are all kept. An empty
    // report is ignored.
    void saveCrashReportAndErrorInfo(const QVariantMap& report);
    QVariantList getArrayCrashReports() const;
    void saveArrayCrashReports(const QVariantList& reports);
    void removeArrayCrashReporter();
    // After an upload: takes out one stored copy of each report that was sent, under the same
    // lock as a save, so a report saved while the upload ran stays for the next one.
    void removeSentReports(const QVariantList& sent);

private:
    BWQuincyManager() = default;
};

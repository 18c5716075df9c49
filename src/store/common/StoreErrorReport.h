#pragma once
// The error reports the engine's store writes (balances that do not match the service's, a
// change-log row without an object id, skipped server items): the device lines every report
// body starts with, the plain-text form of the values it quotes, and the hand-over to the
// error-report store. A report that quotes the last-actions ring takes it (`takeLastActions`),
// which empties it in the same step.
#include <QString>
#include <QVariant>

class StoreErrorReport {
public:
    // "OS:<version>.\nDevice:<model>\nBuild:<build>\n"
    static QString environmentLines();
    static QString line() { return QString(50, QLatin1Char('-')); }
    // A dictionary as "{key = value; ...}", a list as "(...)", anything else as its text.
    static QString describe(const QVariant& value);
    // Stores the report; `login` (the user's mail) stands in "Login" when known.
    static void save(const QString& subject, const QString& body, const QString& login = QString());
};

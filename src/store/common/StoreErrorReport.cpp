/*
 * Formats report text and hands reports to the crash-report manager. It covers the environment
 * header, a recursive text form of values, and saving with an optional login.
 */
#include "store/common/StoreErrorReport.h"

#include "foundation/settings/BWQuincyManager.h"

#include <QCoreApplication>
#include <QStringList>
#include <QSysInfo>

QString StoreErrorReport::environmentLines()
{
    // The Device line is filled with the CPU architecture.
    return QStringLiteral("OS:%1.\nDevice:%2\nBuild:%3\n")
        .arg(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(), QCoreApplication::applicationVersion());
}

QString StoreErrorReport::describe(const QVariant& value)
{
    // Maps and lists recurse, so {a: 1, b: [2, 3]} becomes "{a = 1; b = (2, 3);}". Entries come in
    // the map's key order.
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QStringList parts;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            parts.append(QStringLiteral("%1 = %2;").arg(it.key(), describe(it.value())));
        return QStringLiteral("{%1}").arg(parts.join(QLatin1Char(' ')));
    }
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QStringList parts;
        for (const QVariant& item : value.toList())
            parts.append(describe(item));
        return QStringLiteral("(%1)").arg(parts.join(QStringLiteral(", ")));
    }
    return value.toString();
}

void StoreErrorReport::save(const QString& subject, const QString& body, const QString& login)
{
    QVariantMap report = BWQuincyManager::reportWithSubjectBody(subject, body);
    // An empty login adds no Login entry.
    if (!login.isEmpty())
        report.insert(QStringLiteral("Login"), login);
    BWQuincyManager::sharedQuincyManager().saveCrashReportAndErrorInfo(report);
}

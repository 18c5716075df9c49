// A store file that cannot be opened at start is reported and left exactly as it was: it may
// hold changes that were never sent, so the program never replaces it.
#include "support/EventLoop.h"
#include "support/ScratchDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

TEST(StoreOpenFailure, UnreadableStoreIsReportedAndKept)
{
    ScratchDir home;
    const QString storeDir = home.file("data/ledgerwick");
    ASSERT_TRUE(QDir().mkpath(storeDir));
    const QByteArray garbage("not a database, but maybe someone's only copy");
    QFile store(storeDir + "/Ledgerwick.sqlite");
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write(garbage);
    store.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(LEDGERWICK_BINARY, {"--config-dir", home.file("config"), "--data-dir", home.file("data")});
    QByteArray output;
    EXPECT_TRUE(waitUntil([&] {
        output += program.readAllStandardError();
        return output.contains("the store cannot be opened");
    }, 30000)) << output.constData();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));

    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), garbage);
}

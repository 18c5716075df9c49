#pragma once
// The screens' store (places 101 and 102, category 201, currencies 301 and 302, the clock at
// noon on 10 March 2026, Berlin time) with the lookups, the remembered choices and a recording
// alert presenter, for driving the operation strategies as the screen does.
#include "ScreenStoreFixture.h"
#include "entry/BaseFinancesDS.h"
#include "fakes/RecordingAlertPresenter.h"
#include "store/screens/UICoreDataManage.h"

#include <QCoreApplication>

class EntryStoreFixture : public ScreenStoreFixture {
protected:
    void SetUp() override
    {
        ScreenStoreFixture::SetUp();
        lookups = std::make_unique<UICoreDataManage>(dir.path());
        nameObject(101, "Кошелек");
        nameObject(102, "Карта");
        nameObject(201, "Еда");
        sql("UPDATE \"Currency\" SET \"name\" = CASE \"moId\" WHEN 301 THEN 'RUB' ELSE 'Euro' END");
        selections = std::make_unique<SavedSelections>(defaults);
    }

    void TearDown() override
    {
        lookups.reset();
        ScreenStoreFixture::TearDown();
    }

    void sql(const QString& statement) { EXPECT_TRUE(connection().exec(statement)) << statement.toStdString(); }

    void nameObject(qint32 moId, const char* name)
    {
        sql(QStringLiteral("UPDATE \"MyObject\" SET \"name\" = '%1' WHERE \"moId\" = %2")
                .arg(QString::fromUtf8(name))
                .arg(moId));
    }

    BaseFinancesDS::Context context()
    {
        return {*ui, *lookups, *selections, defaults, [this] { return remember; }, [this] { return syncRunning; }};
    }

    // The messages of the alerts shown so far.
    QStringList messages()
    {
        QCoreApplication::processEvents();
        QStringList all;
        for (const auto id : alerts.all())
            all << alerts.alert(id).message;
        return all;
    }

    // Makes every write of a record fail inside the writer, as a full disk would.
    void failRecordWrites()
    {
        sql("CREATE TRIGGER \"refuse\" BEFORE INSERT ON \"Record\" "
            "BEGIN SELECT RAISE(ABORT, 'injected'); END");
        sql("CREATE TRIGGER \"refuseUpdate\" BEFORE UPDATE ON \"Record\" "
            "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    }

    std::unique_ptr<UICoreDataManage> lookups;
    std::unique_ptr<SavedSelections> selections;
    RecordingAlertPresenter alerts;
    bool remember = false;
    bool syncRunning = false;
};

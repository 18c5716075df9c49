#pragma once
// The writer's store (WriterFixture) with the screens' main-thread storage on it, a second
// member of the family, another family, and direct inserts of records and links at exact dates.
// The device time zone is Europe/Berlin, whose clocks go forward on 29 March 2026 (a 23-hour
// day) and back on 25 October 2026 (a 25-hour day).
#include "WriterFixture.h"
#include "store/screens/UICoreDataStorage.h"

#include <cstdlib>
#include <ctime>
#include <string>

class ScreenStoreFixture : public WriterFixture {
protected:
    static constexpr qint64 memberId = 8;
    static constexpr qint64 strangerId = 9; // a user of family 2

    static void SetUpTestSuite()
    {
        if (const char* zone = std::getenv("TZ"))
            savedZone() = zone;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }

    static void TearDownTestSuite()
    {
        if (savedZone().empty())
            unsetenv("TZ");
        else
            setenv("TZ", savedZone().c_str(), 1);
        tzset();
    }

    static std::string& savedZone()
    {
        static std::string zone;
        return zone;
    }

    void SetUp() override
    {
        WriterFixture::SetUp();
        familyPk = EntityTable<Family>::byMoId(connection(), familyId).value()->pk;
        userPk = EntityTable<User>::byMoId(connection(), userId).value()->pk;
        memberPk = insertUser(memberId, familyPk);
        Family other;
        other.moId = 2;
        ASSERT_STORE_OK(EntityTable<Family>::insert(connection(), other));
        otherFamilyPk = other.pk;
        strangerPk = insertUser(strangerId, other.pk);
        ui = std::make_unique<UICoreDataStorage>(dir.path(), *writer);
    }

    void TearDown() override
    {
        ui.reset();
        WriterFixture::TearDown();
    }

    qint64 insertUser(qint64 moId, qint64 family)
    {
        User user;
        user.moId = moId;
        user.family = family;
        EXPECT_TRUE(EntityTable<User>::insert(connection(), user));
        return user.pk;
    }

    qint64 insertRecord(qint64 owner, const QDateTime& date, double difference = -10.0, qint32 type = Record::expense)
    {
        Record record;
        record.moId = ++lastRecordId;
        record.operationDate = date;
        record.difference = difference;
        record.operationType = type;
        record.user = owner;
        EXPECT_TRUE(EntityTable<Record>::insert(connection(), record));
        return record.pk;
    }

    // A transfer (or exchange) whose From record is dated `from` and To record `to`.
    qint64 insertLink(const QDateTime& from, const QDateTime& to, qint32 type = RecordLinks::move, qint64 family = 0)
    {
        const qint32 recordType = type == RecordLinks::move ? Record::transfer : Record::exchange;
        RecordLinks links;
        links.type = type;
        links.record1 = insertRecord(userPk, from, -5.0, recordType);
        links.record2 = insertRecord(userPk, to, 5.0, recordType);
        links.family = family ? family : familyPk;
        EXPECT_TRUE(EntityTable<RecordLinks>::insert(connection(), links));
        return links.pk;
    }

    static QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    }

    template <class E> static std::vector<qint64> keys(const std::vector<E>& rows)
    {
        std::vector<qint64> all;
        for (const E& row : rows)
            all.push_back(row.pk);
        return all;
    }

    qint64 familyPk = 0;
    qint64 userPk = 0;
    qint64 memberPk = 0;
    qint64 otherFamilyPk = 0;
    qint64 strangerPk = 0;
    qint32 lastRecordId = 60000;
    std::unique_ptr<UICoreDataStorage> ui;
};

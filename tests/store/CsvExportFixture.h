/*
 * Builds a store holding one family with two users, four objects of a single repository type and
 * two currencies, then makes user 7 and family 1 current. Records and links are inserted straight
 * through EntityTable. Each helper returns the primary key the insert assigned, so later rows can
 * point at earlier ones. Records and links draw their moIds from one counter, so the first one
 * gets 1001. The global current-user state set up here is reset in TearDown.
 */
#pragma once
// A small family for the CSV export: users 7 (logged in, "vera+home@example.ru") and 8, places
// with Cyrillic names and a comma, a category and a source, two currencies, and helpers that add
// records and links straight into the store (the export reads whatever the store holds).
#include "StoreFixture.h"
#include "fakes/ManualClock.h"
#include "foundation/GlobalState.h"
#include "store/entities/EntityTable.h"

#include <QDate>

class CsvExportFixture : public StoreFixture {
protected:
    // The family goes in first because users, currencies, links and the type row all store
    // family.pk.
    void SetUp() override
    {
        StoreFixture::SetUp();
        family.moId = 1;
        ASSERT_STORE_OK(EntityTable<Family>::insert(connection(), family));
        vera = addUser(7, QStringLiteral("vera+home@example.ru"));
        oleg = addUser(8, QStringLiteral("oleg@example.ru"));
        ObjectType types{0, ObjectType::repository, QStringLiteral("repository"), family.pk};
        ASSERT_STORE_OK(EntityTable<ObjectType>::insert(connection(), types));
        cash = addObject(101, QStringLiteral("Наличные"), types.pk);
        card = addObject(102, QStringLiteral("Card, Visa"), types.pk);
        food = addObject(201, QStringLiteral("Продукты"), types.pk);
        salary = addObject(301, QStringLiteral("Salary"), types.pk);
        rub = addCurrency(401, QStringLiteral("RUB"));
        usd = addCurrency(402, QStringLiteral("USD"));
        // The current user and family are set only after their rows exist.
        setCurrentUserIdentString(User::getStringIdFromInt(7));
        setCurrentFamilyId(1);
    }

    // Clears the global current user set in SetUp so it does not carry into other tests.
    void TearDown() override { resetCurrentUserState(); }

    // Takes the row by value, so insert fills the copy's pk. A failed insert is only a non-fatal
    // EXPECT, and the returned pk is whatever the copy held.
    template <class E> qint64 add(E row)
    {
        EXPECT_TRUE(EntityTable<E>::insert(connection(), row).ok());
        return row.pk;
    }

    qint64 addUser(qint64 moId, const QString& mail)
    {
        User user;
        user.moId = moId;
        user.mail = mail;
        user.family = family.pk;
        return add(user);
    }

    qint64 addObject(qint32 moId, const QString& name, qint64 typePk)
    {
        MyObject object;
        object.moId = moId;
        object.name = name;
        object.objectType = typePk;
        return add(object);
    }

    qint64 addCurrency(qint32 moId, const QString& name)
    {
        Currency currency;
        currency.moId = moId;
        currency.name = name;
        currency.family = family.pk;
        return add(currency);
    }

    qint64 addRecord(qint64 user, double difference, qint64 place, RowRef object, qint64 currency,
                     const QDateTime& date, const QString& comment = {})
    {
        Record record;
        record.moId = ++lastMoId;
        record.difference = difference;
        // The sign picks the operation type: -12.5 is an expense, while 0 and any positive amount
        // count as income.
        record.operationType = difference < 0 ? Record::expense : Record::income;
        record.operationDate = date;
        record.comment = comment;
        record.account = place;
        record.object = object;
        record.currency = currency;
        record.user = user;
        return add(record);
    }

    void addLink(qint32 type, qint64 outgoing, qint64 incoming)
    {
        RecordLinks link;
        link.moId = ++lastMoId;
        link.type = type;
        // record1 is the outgoing side and record2 the incoming one.
        link.record1 = outgoing;
        link.record2 = incoming;
        link.family = family.pk;
        add(link);
    }

    static QDateTime at(int day, int hour, int minute, int second)
    {
        // Every record date falls in March 2016 on the given day, built without an explicit time
        // zone.
        return QDateTime(QDate(2016, 3, day), QTime(hour, minute, second));
    }

    // The clock starts on 2026-03-10, the date the exported file names are expected to carry.
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    Family family;
    qint64 vera = 0, oleg = 0, cash = 0, card = 0, food = 0, salary = 0, rub = 0, usd = 0;
    qint32 lastMoId = 1000;
};

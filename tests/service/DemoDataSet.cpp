// Contents of the demo data set.
#include "service/DemoDataSet.h"

#include "service/FamilyBuilder.h"

#include <QJsonObject>

namespace {

// Populates a StandinData with the demo user under a fixed id and a guest account, each in a
// family of its own, and reads those two accounts back from a data set filled earlier. build adds
// each family, then its user, then fills that family through FamilyBuilder with currencies,
// places, categories, sources, tags, a shopping order and three months of dated operations.
// Operation times are whole hours on days counted from today. accountsIn finds the demo user by
// kDemoUserId and the guest by kGuestEmail, so both values must stay as build writes them for a
// saved data set to be recognised.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

const QString kGuestEmail = QStringLiteral("guest@ledgerwick.example");

// Every operation time is on the hour with minutes and seconds zero, so at(today, 9) gives today
// at 09:00:00.
QDateTime at(const QDate& day, int hour)
{
    return QDateTime(day, QTime(hour, 0));
}

} // namespace

std::optional<DemoAccounts> DemoDataSet::accountsIn(const StandinData& data)
{
    const StandinUser* demo = data.user(kDemoUserId);
    const StandinUser* guest = data.userByEmail(kGuestEmail);
    // Both lookups must succeed; a data set holding only one of the two users yields nothing
    // rather than half the credentials.
    if (!demo || !guest)
        return std::nullopt;
    return DemoAccounts{demo->email, demo->password, guest->email, guest->password};
}

DemoAccounts DemoDataSet::build(StandinData& data, const QDate& today)
{
    // The demo credentials are the same on every build, while the guest's password comes from
    // newPassword each time, so the returned value is the only record of it.
    const DemoAccounts accounts{"demo@ledgerwick.example", "zuqe", kGuestEmail, StandinData::newPassword()};
    // The demo account is everyone's, so no person's account shares its family, as with the real
    // service: each account has a family of its own, filled alike.
    const qint64 demoFamily = data.addFamily();
    data.addUser({kDemoUserId, accounts.demoEmail, accounts.demoPassword, "Demo", demoFamily});
    fillFamily(data, demoFamily, kDemoUserId, today);
    const qint64 guestFamily = data.addFamily();
    // The guest's id is taken from addUser's return value, not the 0 passed in, and that id
    // becomes the member of its family.
    const qint64 guest = data.addUser({0, accounts.email, accounts.password, "Guest", guestFamily});
    fillFamily(data, guestFamily, guest, today);
    data.setWhatsNew(QJsonObject{
        {"id", 1}, {"title", "Ledgerwick"}, {"text", "This is the local service for trying the application."}});
    return accounts;
}

void DemoDataSet::fillFamily(StandinData& data, qint64 familyId, qint64 userId, const QDate& today)
{
    FamilyBuilder demo(data, familyId);
    const QString member = ObjectKinds::identString(userId);
    const qint64 rouble = demo.add(ObjectKind::Currency, {{"name", "Рубль"}, {"code", "RUB"}, {"is_default", "t"}});
    // Only the rouble is flagged as default; the dollar carries a course of 90.
    const qint64 dollar = demo.add(ObjectKind::Currency, {{"name", "Доллар"}, {"code", "USD"}, {"course", "90"}});
    const qint64 cash = demo.add(ObjectKind::Place, {{"name", "Наличные"}, {"icon_id", "1"}, {"sort", "1"}});
    const qint64 card = demo.add(ObjectKind::Place, {{"name", "Карта"}, {"icon_id", "2"}, {"sort", "2"}});
    const qint64 savings = demo.add(ObjectKind::Place, {{"name", "Сбережения"}, {"icon_id", "21"}, {"sort", "3"}});
    const qint64 friendPlace = demo.add(ObjectKind::Place, {{"name", "Иван"}, {"is_for_duty", "t"}, {"sort", "4"}});
    const qint64 food = demo.add(ObjectKind::Category, {{"name", "Продукты"}, {"sort", "1"}});
    // Кафе becomes a child of Продукты through parent_id, so food's id must exist before this add.
    demo.add(ObjectKind::Category, {{"name", "Кафе"}, {"parent_id", QString::number(food)}, {"sort", "2"}});
    const qint64 transport = demo.add(ObjectKind::Category, {{"name", "Транспорт"}, {"sort", "3"}});
    const qint64 home = demo.add(ObjectKind::Category, {{"name", "Дом"}, {"sort", "4"}});
    const qint64 salary = demo.add(ObjectKind::Source, {{"name", "Зарплата"}, {"sort", "1"}});
    const qint64 gifts = demo.add(ObjectKind::Source, {{"name", "Подарки"}, {"sort", "2"}});
    demo.add(ObjectKind::Tag, {{"name", "Отпуск"}, {"sort", "1"}});
    demo.add(ObjectKind::Tag, {{"name", "Дети"}, {"sort", "2"}});
    const qint64 groceries = demo.add(ObjectKind::Order, {{"name", "Магазин"}, {"user_id", member}});
    // The order's two items, with sum_need 9000 and 6000, are both stamped today at 09:00 in
    // kDateFormat.
    for (const auto& [name, cents] : {std::pair{"Молоко", "9000"}, std::pair{"Хлеб", "6000"}}) {
        demo.add(ObjectKind::Accum,
                 {{"name", name},
                  {"sum_need", cents},
                  {"order_id", QString::number(groceries)},
                  {"sum_currency_id", QString::number(rouble)},
                  {"user_id", member},
                  {"created", at(today, 9).toString(kDateFormat)}});
    }

    for (int monthsBack = 2; monthsBack >= 0; --monthsBack) {
        const QDate month = today.addMonths(-monthsBack);
        const QDate first(month.year(), month.month(), 1);
        // In the current month only days up to today get operations: with today the 12th, lastDay
        // is 12, giving the salary on the 5th, weekly entries on days 1 and 8, and utilities and
        // the withdrawal on the 10th, but no dollar purchase on the 15th.
        const int lastDay = monthsBack == 0 ? today.day() : month.daysInMonth();
        if (lastDay >= 5)
            demo.record(2, card, salary, rouble, 15000000, at(first.addDays(4), 10), "Зарплата");
        for (int day = 1; day <= lastDay; day += 7) {
            const QDate date = first.addDays(day - 1);
            // The weekly amount grows with the day: day 8 gives -(250000 + 8000) = -258000.
            demo.record(3, cash, food, rouble, -(250000 + day * 1000), at(date, 18), "Продукты на неделю");
            demo.record(3, card, transport, rouble, -60000, at(date, 8), "Проездной");
        }
        if (lastDay >= 10) {
            demo.record(3, card, home, rouble, -450000, at(first.addDays(9), 12), "Коммунальные услуги");
            demo.pair(4, card, rouble, 2000000, cash, rouble, 2000000, at(first.addDays(9), 13), "Снятие наличных");
        }
        if (lastDay >= 15) {
            // The two sides differ because the currencies do: 900000 in roubles leave the card and
            // 10000 in dollars reach savings.
            demo.pair(5, card, rouble, 900000, savings, dollar, 10000, at(first.addDays(14), 11), "Покупка долларов");
            demo.record(3, savings, home, dollar, -2500, at(first.addDays(14), 16), "Подписка");
        }
    }
    // These two are dated from today, outside the month loop, so they are added on every build
    // however early in the month today falls.
    demo.record(2, cash, gifts, rouble, 500000, at(today.addDays(-3), 15), "Подарок");
    demo.pair(4, cash, rouble, 300000, friendPlace, rouble, 300000, at(today.addDays(-2), 19), "В долг", true);
}

/*
 * Adds the large-sums day to one family through FamilyBuilder. The rouble, the dollar, the places,
 * the category and the source are looked up by name among the family's existing objects, where a
 * missing name gives id 0. The euro and the yuan are created here. Entries fall on `day`, one hour
 * apart, from 7:30 to 13:30.
 */
#include "service/LargeSumsDay.h"

#include "service/FamilyBuilder.h"

void LargeSumsDay::add(StandinData& data, qint64 familyId, const QDate& day)
{
    FamilyBuilder family(data, familyId);
    const qint64 rouble = family.named(ObjectKind::Currency, QStringLiteral("Рубль"));
    const qint64 dollar = family.named(ObjectKind::Currency, QStringLiteral("Доллар"));
    const qint64 euro = family.add(ObjectKind::Currency, {{"name", "Евро"}, {"code", "EUR"}, {"course", "100"}});
    const qint64 yuan = family.add(ObjectKind::Currency, {{"name", "Юань"}, {"code", "CNY"}, {"course", "12"}});
    const qint64 cash = family.named(ObjectKind::Place, QStringLiteral("Наличные"));
    const qint64 card = family.named(ObjectKind::Place, QStringLiteral("Карта"));
    const qint64 savings = family.named(ObjectKind::Place, QStringLiteral("Сбережения"));
    const qint64 home = family.named(ObjectKind::Category, QStringLiteral("Дом"));
    const qint64 salary = family.named(ObjectKind::Source, QStringLiteral("Зарплата"));
    const auto at = [&](int hour) { return QDateTime(day, QTime(hour, 30)); };
    const QString comment = QStringLiteral("Ремонт квартиры после потопа у соседей сверху");
    // Expenses are negative cents: -123456789 is 1 234 567.89 dollars.
    family.record(3, card, home, rouble, -roubleExpenseCents, at(7), comment);
    family.record(3, savings, home, dollar, -123456789, at(8), comment);
    family.record(3, savings, home, euro, -98765432, at(9), comment);
    family.record(3, cash, home, yuan, -87654321, at(10), comment);
    family.record(2, card, salary, euro, 54321098, at(11), QStringLiteral("Премия за годовой проект"));
    // Two linked type 4 records: card -150000000 and cash +150000000 rouble cents, each naming the
    // other place.
    family.pair(4, card, rouble, 150000000, cash, rouble, 150000000, at(12),
                QStringLiteral("Снятие наличных на ремонт"));
    // Card loses 987654321 rouble cents and savings gains 76543210 yuan cents, as two linked type
    // 5 records.
    family.pair(5, card, rouble, 987654321, savings, yuan, 76543210, at(13), QStringLiteral("Покупка юаней на ремонт"));
}

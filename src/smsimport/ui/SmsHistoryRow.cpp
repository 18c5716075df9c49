/*
 * Turns an SMS item, its record if it still exists and a currency name into the text and colour of
 * one history row, and maps a record to a tab of the operation screen. Which branch of make runs
 * decides both the sum text and its colour.
 */
#include "smsimport/ui/SmsHistoryRow.h"

#include "foundation/DateFormatRU.h"
#include "platform/Localization.h"

namespace {

const QColor positive(62, 153, 0);
const QColor negative(200, 3, 3);

bool movesMoney(qint32 type)
{
    return type == Record::transfer || type == Record::exchange;
}

// Transfers and exchanges stay black whatever their sign; other types use positive for amounts of
// zero and above and negative below zero.
QColor colourFor(qint32 type, double amount)
{
    if (movesMoney(type))
        return Qt::black;
    return amount >= 0 ? positive : negative;
}

QString stateText(qint32 status)
{
    switch (status) {
    case 0:
        return Localized(QStringLiteral("ИсторияОбработкиСМС_Вочереди"));
    case 1:
        return Localized(QStringLiteral("ИсторияОбработкиСМС_Игнор"));
    case 2:
        return Localized(QStringLiteral("ИсторияОбработкиСМС_Нераспознано"));
    default:
        return Localized(QStringLiteral("ИсторияОбработкиСМС_ЗаписьУдалена"));
    }
}

QString sumText(double amount, const QString& currencyName)
{
    const QString number = QString::asprintf("%0.2f", amount);
    return currencyName.isNull() ? number : QStringLiteral("%1  %2").arg(number, currencyName);
}

} // namespace

SmsHistoryRow SmsHistoryRow::make(const SmsHistory& item, const std::optional<Record>& record,
                                  const QString& currencyName)
{
    SmsHistoryRow row;
    row.message = item.smsText;
    row.date = DateFormatRU::stringInInterfaceLocale(item.date, QStringLiteral("d MMMM ddd, H:mm"));
    if (record) {
        // A null currency name becomes an empty one here, so a record's sum always takes the
        // number-plus-name form, such as 12.50 followed by two spaces; only a receipt's own sum
        // drops the name when it has none.
        row.summa = sumText(record->difference, currencyName.isNull() ? QString(QLatin1String("")) : currencyName);
        row.summaColor = colourFor(record->operationType, record->difference);
        row.canOpen = !item.is_qr;
    } else if (!item.is_qr || item.status == 0 || item.status == 2) {
        row.summa = stateText(item.status);
        row.summaColor = Qt::black;
    } else {
        row.summa = sumText(item.summa, currencyName);
        row.summaColor = colourFor(item.type, item.summa);
    }
    return row;
}

int SmsHistoryRow::financeTabFor(const Record& record)
{
    if (record.operationType == Record::transfer)
        return 2;
    if (record.operationType == Record::exchange)
        return 3;
    // Transfer gives 2 and exchange 3; otherwise the sign decides, so a difference of -40 gives 0,
    // and 0 or 15 give 1.
    return record.difference < 0 ? 0 : 1;
}

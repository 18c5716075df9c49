/*
 * Fills a currency from the service's dictionary and copies it into its upload form. It also hands
 * the row's key and service id to IdCopyUpdate, which upkeeps the currency id copied into records
 * and saved balances.
 */
#include "store/entities/Currency.h"

#include "store/entities/IdCopyUpdate.h"
#include "store/entities/WireFormat.h"

void Currency::setDataFromDictionary(const QVariantMap& d)
{
    code = d.value(QStringLiteral("code")).toString();
    // A missing code converts to a null string; it is made empty so that it is stored as text, not
    // NULL.
    if (code.isNull())
        code = QLatin1String("");
    // Unlike the code, a missing name stays null.
    name = d.value(QStringLiteral("name")).toString();
    moId = WireFormat::int32(d.value(QStringLiteral("id")));
    course = WireFormat::real(d.value(QStringLiteral("course")));
    isHidden = WireFormat::flag(d, QStringLiteral("is_hidden"));
    isDefault = WireFormat::flag(d, QStringLiteral("is_default"));
    isAutoupdate = WireFormat::flag(d, QStringLiteral("is_autoupdate"));
}

CurrencyObject Currency::getCurrencyObject() const
{
    CurrencyObject object;
    object.currensy_id = moId;
    object.name = name;
    object.code = code;
    object.course = course;
    object.isDefault = isDefault;
    object.isAutoupdate = isAutoupdate;
    object.isHidden = isHidden;
    return object;
}

StoreStatus Currency::updateRecordsCurrencyId(SqliteConnection& connection) const
{
    return IdCopyUpdate::apply(connection, IdCopyUpdate::Copy::recordCurrencyId, pk, moId);
}

StoreStatus Currency::updateBalancesForCurrencyCurrencyId(SqliteConnection& connection) const
{
    return IdCopyUpdate::apply(connection, IdCopyUpdate::Copy::balanceCurrencyId, pk, moId);
}

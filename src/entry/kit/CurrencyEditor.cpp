#include "entry/kit/CurrencyEditor.h"

#include "entry/kit/CurrencyNameCheck.h"
#include "entry/kit/EditGuard.h"
#include "entry/kit/WriteFailure.h"
#include "foundation/AlertHelper.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "store/screens/UICoreDataStorage.h"

CurrencyEditor::CurrencyEditor(UICoreDataStorage& storage, std::function<bool()> synchronizationRunning)
    : storage_(storage)
    , synchronizationRunning_(std::move(synchronizationRunning))
{
}

std::optional<Currency> CurrencyEditor::setCurrencyName(const QString& typed, std::optional<Currency> renamed)
{
    const auto family = storage_.getCurrancies();
    if (!family)
        return std::nullopt; // unreadable: the storage has said so, and no name can be checked
    const auto name =
        CurrencyNameCheck::accepted(typed, *family, renamed ? std::optional<qint64>(renamed->pk) : std::nullopt);
    if (!name) {
        AlertHelper::showAlertFromWithTitleMessage(nullptr, Localized(QStringLiteral("Замечание")),
                                                   CurrencyNameCheck::refusalMessage());
        return std::nullopt;
    }
    if (renamed) {
        // The currency's name as the screen shows it, kept: a name another member gave it
        // meanwhile (received by a run) is not written over. A new name is written alone onto the
        // currency as it then stands.
        if (*name == renamed->name)
            return renamed;
        if (const StoreStatus done = storage_.renameCurrency(*renamed, *name); !done) {
            WriteFailure::show("rename a currency", done.error());
            return std::nullopt;
        }
        changed("create currency");
        return renamed;
    }
    auto added = storage_.addCurrencyWithName(*name);
    if (!added) {
        WriteFailure::show("add a currency", added.error());
        return std::nullopt;
    }
    changed("create currency");
    return std::move(added).value();
}

bool CurrencyEditor::mayRemove(const Currency& currency) const
{
    if (EditGuard::refusedWhileSynchronizing(synchronizationRunning_))
        return false;
    if (currency.isDefault) {
        AlertHelper::showAlertFromWithMessage(
            nullptr,
            Localized(QStringLiteral("Валюту, выбранную по умолчанию удалить нельзя. Сначала назначьте "
                                     "другую валюту по умолчанию.")));
        return false;
    }
    const std::optional<bool> used = storage_.currencyHasRecords(currency);
    if (used.value_or(false))
        showRecordsRefusal();
    return used == false; // an unreadable store has shown its own alert
}

void CurrencyEditor::showRecordsRefusal()
{
    AlertHelper::showAlertFromWithTitleMessageButtonTitleAction(
        nullptr, QString(),
        Localized(QStringLiteral("Если с этим элементом связаны какие-то записи, то сначала их нужно тоже стереть, "
                                 "иначе удалить не получится.")),
        Localized(QStringLiteral("Ok")), {});
}

bool CurrencyEditor::removeCurrency(const Currency& currency)
{
    if (!mayRemove(currency))
        return false;
    const EditGuard guard(synchronizationRunning_);
    if (!guard)
        return false;
    const auto removed = storage_.removeCurrencyWithoutRecords(currency);
    if (!removed) {
        WriteFailure::show("delete a currency", removed.error());
        return false;
    }
    if (!removed.value()) { // records came between the check and the write
        showRecordsRefusal();
        return false;
    }
    changed("delete currency");
    return true;
}

void CurrencyEditor::changed(const char* lastAction) const
{
    addLastAction(QLatin1String(lastAction));
}

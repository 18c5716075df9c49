#pragma once
// What the shopping-list screens are given by the application: the screens' storage, the idiom
// they are shown in, whether a synchronisation is under way, and where a bought item goes to
// become an expense (the operation screen, filled from the purchase with that id; without it
// bought items offer no way there).
#include "platform/ui/ScreenPresenter.h"

#include <QtGlobal>

#include <functional>

class UICoreDataStorage;

struct ShoppingContext {
    UICoreDataStorage& storage;
    ScreenPresenter::Idiom idiom;
    std::function<bool()> synchronizationRunning;
    std::function<void(qint32 purchaseId)> showFinanceWithPurchase;
};

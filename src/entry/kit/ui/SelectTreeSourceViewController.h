#pragma once
// The source picker: the category picker over the visible income sources. Its groups always
// open with the picker, though closing one is remembered in the same list as the categories'.
#include "entry/kit/ui/SelectCategoryViewController.h"

class SelectTreeSourceViewController final : public SelectCategoryViewController {
    Q_OBJECT
public:
    SelectTreeSourceViewController(SelectCategoryDelegate* parentController, UICoreDataStorage& storage,
                                   UserDefaults& defaults, QWidget* parent = nullptr);

protected:
    std::vector<MyObject> treeObjects() const override;
    bool restoresClosedGroups() const override { return false; }
    QString loanButtonTitle() const override;
};

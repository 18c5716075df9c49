#pragma once
// The interface language: English (row 0) or Russian (row 1), the current one checked. A tap
// hands the row back to the settings screen with whether it differs from the one checked when
// the list opened.
#include "shell/ui/CheckListViewController.h"

#include <functional>

class LanguageViewController final : public CheckListViewController {
    Q_OBJECT
public:
    static constexpr int english = 0;
    static constexpr int russian = 1;

    LanguageViewController(int selectedRow,
                           std::function<void(int chosenLanguage, bool isSelectedLanguageChanged)> unwind,
                           QWidget* parent = nullptr);

private:
    void chosen(int row) override;

    int openedWith_;
    std::function<void(int, bool)> unwind_;
};

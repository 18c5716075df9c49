#pragma once
// The More tab of the phone: the features without a tab of their own, in three groups (shopping
// lists, SMS and receipts, export; about, a comment to the developers, account deletion;
// settings), and "Выход" in the navigation bar. The rows are fixed here; the shell gives what a
// tap on each does, by the row's object name. A row the shell gives nothing for is shown but
// cannot be tapped.
#include "platform/ui/ViewController.h"

#include <QHash>
#include <QStringList>

#include <functional>

class MoreViewController final : public ViewController {
    Q_OBJECT
public:
    // The rows' object names.
    static constexpr const char* shoppingListEntry = "shoppingListEntry";
    static constexpr const char* smsEntry = "smsEntry";
    static constexpr const char* exportEntry = "exportEntry";
    static constexpr const char* aboutEntry = "aboutEntry";
    static constexpr const char* messageEntry = "messageToDeveloperEntry";
    static constexpr const char* deleteAccountEntry = "deleteAccountEntry";
    static constexpr const char* settingsEntry = "settingsEntry";

    using Actions = QHash<QString, std::function<void()>>;

    // `logout`: the bar's "Выход" (the phone's; none when empty).
    MoreViewController(Actions actions, std::function<void()> logout, QWidget* parent = nullptr);

    // The rows' titles, group by group, as the screen shows them.
    QList<QStringList> sectionTitles() const;

private:
    QList<QStringList> titles_;
};

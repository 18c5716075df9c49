#pragma once
// A menu of the tablet's toolbar, shown as a popover: one row per item. An item that closes the
// menu first runs once the menu is gone; any other runs at once and closes the menu itself if it
// wants to (a layout change does). Arrow keys and Return choose like a tap; Escape closes.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <vector>

class QLabel;
class TableView;

class MenuController final : public ViewController, public TableDataSource, public TableDelegate {
    Q_OBJECT
public:
    struct Item {
        QString name; // the row's name, for tests and the accessibility tree
        QString display;
        std::function<void()> action;
        bool dismiss = true;
    };
    static constexpr int width = 300;
    static constexpr int rowHeight = 45;

    // `title`: shown above the rows when not empty (the account menu's login).
    MenuController(std::vector<Item> items, const QString& title = {}, QWidget* parent = nullptr);

    TableView* tableView() const { return tableView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    // The row of the item called `name`, or -1.
    int rowNamed(const QString& name) const;

    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    int heightForRowAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

private:
    std::vector<Item> items_;
    QLabel* titleLabel_;
    TableView* tableView_;
};

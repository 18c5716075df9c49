#pragma once
// The loan picker: the debt places a loan can name (visible ones, and auto-hidden ones that
// still hold money), in their order, and under them a "New lend" button, painted in its row. A
// tapped place hands its name back; the button hands back loan mode for a name still to be
// typed. Either closes the picker. The category and source pickers open it in their own place,
// and only when there are debt places to list.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "store/entities/MyObject.h"

#include <vector>

class LendPlacesModel;
class SelectRepositoryForLendDelegate;
class TableView;

class SelectRepositoryForLendViewController final : public ViewController, private TableDelegate {
    Q_OBJECT
public:
    SelectRepositoryForLendViewController(SelectRepositoryForLendDelegate* parent, std::vector<MyObject> debtPlaces,
                                          QWidget* widgetParent = nullptr);

    TableView* table() const { return table_; }
    // Where the "New lend" button is painted, in the table's viewport.
    QRect newLendButtonRect() const;

private:
    void didSelectRowAt(const IndexPath& indexPath) override;

    void newLend();

    SelectRepositoryForLendDelegate* parent_;
    LendPlacesModel* model_;
    TableView* table_;
};

#pragma once
// The currency picker: the family's visible currencies (the default first). Outside editing a
// tap hands the currency back and closes the picker. In editing mode ("Edit" in the bar) "Add"
// opens the name form for a new currency, a tap opens it to rename that one, and a row's delete
// removes a currency no record uses; the opener then gets the first currency left. The list
// re-reads after every change and every synchronisation.
#include "entry/kit/CurrencyEditor.h"
#include "entry/kit/ui/EditCurrencyDelegate.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

#include <optional>

class CurrencyListModel;
class CurrencySelectorDelegate;
class TableView;

class SelectCurrencyViewController final : public ViewController, private TableDelegate, private EditCurrencyDelegate {
    Q_OBJECT
public:
    SelectCurrencyViewController(CurrencySelectorDelegate* parent, UICoreDataStorage& storage,
                                 std::function<bool()> synchronizationRunning, QWidget* widgetParent = nullptr);

    TableView* table() const { return currencyTableView_; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    void pressAdd();

private:
    void didSelectRowAt(const IndexPath& indexPath) override;
    bool canEditRowAt(const IndexPath& indexPath) const override;
    void commitDeleteRowAt(const IndexPath& indexPath) override;
    bool setCurrencyName(const QString& name) override;

    void openEditor(const QString& title);

    CurrencySelectorDelegate* parent_;
    UICoreDataStorage& storage_;
    CurrencyEditor editor_;
    CurrencyListModel* model_;
    std::optional<Currency> selectedCurrencyForDeleting_;
    bool editing_ = false;
    QAction* editButton_;
    QAction* addButton_;
    QList<QAction*> cancelBarButtons_;
    TableView* currencyTableView_;
};

#pragma once
// The place picker: every place an operation may use (ordinary places first, then debt places,
// each group in its own order; debt places in grey, each with its icon). A tap hands the place
// back through the callback the picker's number names and closes the picker. The list re-reads
// after every synchronisation or other screen's write.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

class PlaceListModel;
class SetRepositoryDelegate;
class TableView;
class UICoreDataManage;

class SelectRepositoryViewController final : public ViewController, private TableDelegate {
    Q_OBJECT
public:
    SelectRepositoryViewController(SetRepositoryDelegate* parent, int nomButtonRepository, UICoreDataManage& places,
                                   QWidget* widgetParent = nullptr);

    TableView* table() const { return table_; }

private:
    void didSelectRowAt(const IndexPath& indexPath) override;

    SetRepositoryDelegate* parent_;
    int nomButtonRepository_;
    PlaceListModel* model_;
    TableView* table_;
};

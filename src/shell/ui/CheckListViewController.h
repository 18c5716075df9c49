#pragma once
// A short list of choices with a check mark on the current one, the way the settings screen's
// pickers look: a tap moves the check mark, hands the tapped row back and closes the list.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

#include <QStringList>

class TableView;

class CheckListViewController : public ViewController, private TableDataSource, private TableDelegate {
    Q_OBJECT
public:
    // `rows`: the texts, already localised; `selectedRow`: the row checked when the list opens.
    CheckListViewController(const QStringList& rows, int selectedRow, QWidget* parent = nullptr);

    int selectedRow() const { return selectedRow_; }
    TableView* tableView() const { return table_; }

protected:
    // The tapped row, before the list closes.
    virtual void chosen(int row) = 0;

private:
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

    QStringList rows_;
    int selectedRow_;
    TableView* table_;
};

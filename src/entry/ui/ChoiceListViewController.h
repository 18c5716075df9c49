#pragma once
// A plain list of named choices (places, categories, sources, currencies) for the operation
// screen until the dedicated pickers exist: a tap hands the chosen row's index back and closes
// the list.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

#include <functional>

class TableView;

class ChoiceListViewController final : public ViewController, private TableDataSource, private TableDelegate {
    Q_OBJECT
public:
    ChoiceListViewController(const QString& title, QStringList names, std::function<void(int)> chosen,
                             QWidget* parent = nullptr);

    TableView* table() const { return table_; }

private:
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

    QStringList names_;
    std::function<void(int)> chosen_;
    TableView* table_;
};

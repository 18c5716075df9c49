#pragma once
// A table under a search field: the owner hears every change of the typed text and decides what
// the table shows for it (the text is handed over as typed, never interpreted here).
#include <QWidget>

class QLineEdit;
class TableView;

class SearchTableView final : public QWidget {
    Q_OBJECT
public:
    explicit SearchTableView(QWidget* parent = nullptr);

    QLineEdit* searchField() const { return searchField_; }
    TableView* table() const { return table_; }
    QString searchText() const;

signals:
    void searchTextChanged(const QString& text);

private:
    QLineEdit* searchField_;
    TableView* table_;
};

/*
 * Lays a search field over a table that takes all the spare height, and passes each text change on
 * as searchTextChanged; searchText reads the field at call time.
 */
#include "platform/ui/SearchTableView.h"

#include "platform/Localization.h"
#include "platform/ui/TableView.h"

#include <QLineEdit>
#include <QVBoxLayout>

SearchTableView::SearchTableView(QWidget* parent)
    : QWidget(parent)
    , searchField_(new QLineEdit(this))
    , table_(new TableView(this))
{
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setPlaceholderText(Localized(QStringLiteral("Поиск")));
    // Its clear button empties the field through textChanged as well, so the owner hears an empty
    // search.
    searchField_->setClearButtonEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(searchField_);
    layout->addWidget(table_, 1);
    connect(searchField_, &QLineEdit::textChanged, this, &SearchTableView::searchTextChanged);
}

QString SearchTableView::searchText() const
{
    return searchField_->text();
}

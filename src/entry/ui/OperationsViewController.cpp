/*
 * Edits the fast-operation templates held in a FastOperations object. There is one table section
 * per slot, up to FastOperations::capacity, and each section has four rows: place, category,
 * currency and comment. viewDidLoad builds the templates from a DefaultFastOperationsDataSource
 * over the stores, then wires the table. Tapping a row records its section in selectedOperation_
 * and shows a picker. The picker calls back through one of the delegate setters, which routes
 * through change() to rebuild the templates, edit that one slot and repaint only the edited row. A
 * slot queued with setFastOperationToOpen is scrolled to on the next appearance, then forgotten.
 */
#include "entry/ui/OperationsViewController.h"

#include "entry/core/DefaultFastOperationsDataSource.h"
#include "entry/kit/ui/SelectCategoryViewController.h"
#include "entry/kit/ui/SelectCurrencyViewController.h"
#include "entry/kit/ui/SelectRepositoryViewController.h"
#include "entry/sharedstore/FastOperations.h"
#include "entry/ui/TagAddictionViewController.h"
#include "foundation/AlertHelper.h"
#include "platform/Localization.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"

#include <QPixmap>
#include <QVBoxLayout>

// The table is created with this screen as its Qt parent, so the screen owns it. The zero margins
// let the table fill the whole view.
OperationsViewController::OperationsViewController(Stores stores, QWidget* parent)
    : ViewController(parent)
    , stores_(std::move(stores))
    , table_(new TableView(this))
{
    setTitle(Localized(QStringLiteral("Operations")));
    table_->setObjectName(QStringLiteral("operationsTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
}

OperationsViewController::~OperationsViewController() = default;

void OperationsViewController::setFastOperationToOpen(qint64 slot)
{
    // Any slot outside 0 to capacity-1 is stored as -1, which viewWillAppear treats as no request.
    // For a capacity of 6, slot 6 becomes -1 and slot 5 stays 5.
    fastOperationToOpen_ = slot >= 0 && std::size_t(slot) < FastOperations::capacity ? slot : -1;
}

void OperationsViewController::viewDidLoad()
{
    // The templates are repaired and stored before the screen shows any of them.
    loadTemplates();
    fastOperations_->synchronize();
    // The table is given its data source only after loadTemplates, because cellForRowAt
    // dereferences fastOperations_ without a null check.
    table_->setDataSource(this);
    table_->setDelegate(this);
    table_->reloadData();
}

void OperationsViewController::viewWillAppear()
{
    // A screen appearing without a queued slot keeps its current scroll position.
    if (fastOperationToOpen_ < 0)
        return;
    selectedOperation_ = fastOperationToOpen_;
    // The request is cleared so that later appearances do not scroll again.
    fastOperationToOpen_ = -1;
    // The scroll targets the place row, which is the first row of the section.
    table_->scrollTo(table_->tableModel()->indexForRow({int(selectedOperation_), placeRow}),
                     QAbstractItemView::PositionAtTop);
}

void OperationsViewController::loadTemplates()
{
    // Each call builds a fresh data source and a fresh FastOperations over the current stores,
    // releasing the previous pair. The data source is shared, so the FastOperations object can
    // hold on to it.
    fastOperationsDataSource_ =
        std::make_shared<const DefaultFastOperationsDataSource>(stores_.storage, stores_.places);
    fastOperations_ = std::make_unique<FastOperations>(fastOperationsDataSource_);
}

int OperationsViewController::numberOfSections() const
{
    return int(FastOperations::capacity);
}

int OperationsViewController::numberOfRowsInSection(int) const
{
    return rowCount;
}

QString OperationsViewController::titleForHeaderInSection(int section) const
{
    // Sections are numbered for the user from 1, so section 0 gets the header number 1.
    return Localization::format(QStringLiteral("Быстрая операция %@"), {QString::number(section + 1)});
}

TableCell OperationsViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    cell.accessory = TableCell::Accessory::DisclosureIndicator;
    // The template is fetched again on every paint, so a repaint shows whatever the last
    // loadTemplates read.
    const FastOperation* operation = fastOperations_->fastOperationForIndex(std::size_t(indexPath.section));
    if (!operation)
        return cell; // the shared store could not be read: nothing to show
    switch (Row(indexPath.row)) {
    case placeRow: {
        cell.text = operation->repositoryName;
        QPixmap icon;
        // If the stored icon bytes do not decode as an image, the row shows its text with no
        // image.
        if (icon.loadFromData(operation->repositoryIcon))
            cell.image = QIcon(icon);
        break;
    }
    case categoryRow:
        cell.text = operation->categoryName;
        break;
    case currencyRow:
        cell.text = operation->currencyName;
        break;
    case commentRow:
        cell.text = operation->key.comment;
        break;
    }
    return cell;
}

void OperationsViewController::didSelectRowAt(const IndexPath& indexPath)
{
    // The section is recorded before the picker opens, because the setter the picker later calls
    // applies its change to selectedOperation_.
    selectedOperation_ = indexPath.section;
    table_->clearSelection();
    ViewController* picker = nullptr;
    switch (Row(indexPath.row)) {
    case placeRow:
        picker = new SelectRepositoryViewController(this, 1, stores_.places);
        break;
    case categoryRow:
        picker = new SelectCategoryViewController(this, stores_.storage, stores_.defaults);
        break;
    case currencyRow:
        picker = new SelectCurrencyViewController(this, stores_.storage, stores_.synchronizationRunning);
        break;
    case commentRow: {
        // The comment picker starts from the current comment, or from an empty text when the
        // template cannot be read.
        const FastOperation* operation = fastOperations_->fastOperationForIndex(std::size_t(selectedOperation_));
        picker = new TagAddictionViewController(this, stores_.storage, operation ? operation->key.comment : QString());
        break;
    }
    }
    // The pickers are pushed on this screen's stack on every device.
    ScreenPresenter(ScreenPresenter::Idiom::phone).show(*this, picker, {}, table_);
}

void OperationsViewController::setRepositoryWith(const MyObject& place)
{
    // Only the chosen id is captured, by value, so the lambda does not depend on the picker's
    // object afterwards.
    change(placeRow, [id = place.moId](FastOperations& templates, std::size_t slot) {
        return templates.setRepositoryId(id, slot);
    });
}

void OperationsViewController::setCategoryWith(const MyObject& category)
{
    change(categoryRow, [id = category.moId](FastOperations& templates, std::size_t slot) {
        return templates.setCategoryId(id, slot);
    });
}

void OperationsViewController::setCurrencyWith(const Currency& currency)
{
    change(currencyRow, [id = currency.moId](FastOperations& templates, std::size_t slot) {
        return templates.setCurrencyId(id, slot);
    });
}

void OperationsViewController::setComment(const QString& comment)
{
    // The comment is captured by reference. The lambda runs only inside the synchronous call to
    // change, while the caller's string still exists.
    change(commentRow,
           [&comment](FastOperations& templates, std::size_t slot) { return templates.setComment(comment, slot); });
}

void OperationsViewController::change(Row row, const std::function<bool(FastOperations&, std::size_t)>& change)
{
    // A choice made in a picker may be newer than this screen (a currency added there, a place
    // a synchronisation brought), and another program may have written the templates meanwhile:
    // both are read again, so the choice is neither replaced by a default nor written over them.
    loadTemplates();
    // A false result from the edit shows an alert. The row is reloaded in either case, so it shows
    // what the reloaded templates now hold.
    if (!change(*fastOperations_, std::size_t(selectedOperation_)))
        AlertHelper::showAlertFromWithTitleMessage(this, Localized(QStringLiteral("Внимание!")),
                                                   Localized(QStringLiteral("Не удалось провести операцию")));
    reloadRow(row);
}

// Marks only the edited row of the selected section for repaint.
void OperationsViewController::reloadRow(Row row)
{
    // Rows are asked of the data source each time they are painted.
    table_->update(table_->tableModel()->indexForRow({int(selectedOperation_), row}));
}

#pragma once
// The editor of the widget's six fast-operation templates: one section per template with its
// place (and icon), category, currency and comment. A row opens its picker on this screen's own
// navigation stack; a choice is written to the shared store at once (all six templates, each
// repaired against what the user can still choose) and only that row is shown again. Opening
// the screen repairs and stores the templates before anything is shown. A template asked for by
// the widget's settings link is scrolled to the top once, the first time the screen appears.
#include "entry/kit/ui/CurrencySelectorDelegate.h"
#include "entry/kit/ui/SelectCategoryDelegate.h"
#include "entry/kit/ui/SetRepositoryDelegate.h"
#include "entry/ui/SetCommentDelegate.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>

class DefaultFastOperationsDataSource;
class FastOperations;
class TableView;
class UICoreDataManage;
class UICoreDataStorage;
class UserDefaults;

class OperationsViewController final : public ViewController,
                                       private TableDataSource,
                                       private TableDelegate,
                                       private SetRepositoryDelegate,
                                       private SelectCategoryDelegate,
                                       private CurrencySelectorDelegate,
                                       private SetCommentDelegate {
    Q_OBJECT
public:
    // The rows of each template's section.
    enum Row { placeRow = 0, categoryRow, currencyRow, commentRow };
    static constexpr int rowCount = 4;

    struct Stores {
        UICoreDataStorage& storage;
        UICoreDataManage& places;
        UserDefaults& defaults;
        // The currency picker refuses edits while a synchronisation runs.
        std::function<bool()> synchronizationRunning;
    };

    explicit OperationsViewController(Stores stores, QWidget* parent = nullptr);
    ~OperationsViewController() override;

    // The template to bring to the top when the screen appears: 0 to 5, or -1 for none.
    void setFastOperationToOpen(qint64 slot);
    qint64 fastOperationToOpen() const { return fastOperationToOpen_; }
    qint64 selectedOperation() const { return selectedOperation_; }
    TableView* table() const { return table_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    int numberOfSections() const override;
    int numberOfRowsInSection(int section) const override;
    QString titleForHeaderInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

    void setRepositoryWith(const MyObject& place) override;
    void setCategoryWith(const MyObject& category) override;
    void setCurrencyWith(const Currency& currency) override;
    void refreshAfterSync() override { }
    void setComment(const QString& comment) override;

    // Reads the templates and what can still be chosen afresh, applies `change` to the selected
    // template and stores all six; a store that could not be written is said so.
    void change(Row row, const std::function<bool(FastOperations&, std::size_t)>& change);
    void loadTemplates();
    void reloadRow(Row row);

    Stores stores_;
    std::shared_ptr<const DefaultFastOperationsDataSource> fastOperationsDataSource_;
    std::unique_ptr<FastOperations> fastOperations_;
    qint64 selectedOperation_ = 0;
    qint64 fastOperationToOpen_ = -1;
    TableView* table_;
};

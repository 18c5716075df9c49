#pragma once
// The time-zone offsets of bank texts, -12 to +12 hours; a tap hands the offset back and closes
// the list.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"

#include <functional>

class TableView;

class SmsTimezoneOffsetViewController final : public ViewController, private TableDataSource, private TableDelegate {
    Q_OBJECT
public:
    explicit SmsTimezoneOffsetViewController(std::function<void(qint32 hours)> chosen, QWidget* parent = nullptr);

    TableView* tableView() const { return table_; }

private:
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

    TableView* table_;
    std::function<void(qint32)> chosen_;
};

#pragma once
// The export of the family's operations to a CSV file: the button starts the writer on the
// storage queue and stays disabled until it answers, so one tap makes one export; the screen
// then tells where the file went, or that the export failed and why. A link opens the format's
// description on the service's web host.
#include "platform/ui/ViewController.h"
#include "store/screens/CsvCreatingDelegate.h"

#include <memory>

class BalanceCoreDataStorage;
class QLabel;
class QPushButton;
class WaitIndicatorAlert;

class ExportViewController final : public ViewController, public CsvCreatingDelegate {
    Q_OBJECT
public:
    // `directory`: where the file goes; empty: the Documents folder.
    explicit ExportViewController(BalanceCoreDataStorage& writer, QString directory = {}, QWidget* parent = nullptr);
    ~ExportViewController() override;

    void createCSV();
    void csvCreatingFinished(bool created, const QString& pathOrFailure) override;
    void linkClick();

    QPushButton* csvButton() const { return csvButton_; }
    QLabel* resultLabel() const { return resultLabel_; }

private:
    BalanceCoreDataStorage& writer_;
    QString directory_;
    QPushButton* csvButton_;
    QLabel* resultLabel_;
    std::unique_ptr<WaitIndicatorAlert> waitAlert_;
};

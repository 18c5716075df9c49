#pragma once
// The synchronisation screen: who is logged in, whether automatic synchronisation is on, when
// the data were last updated, what the last run changed or why it failed, and, when the local
// balances differ from the server's, a notice with a button that reloads everything from the
// server. Its button starts a manual run. The screen runs nothing itself: it asks the engine,
// follows the run's start and end (StoreEvents::startSync, lastSync), and reads the engine's
// per-user state ("date", "errorText", "CommonChanges"). During a run the engine writes its messages and
// progress here through statusDisplay().
//
// One layout serves the phone (a bordered column) and the tablet (the lower part of the balance
// panel, whose height follows the number of result lines: relativeStateHandler; a manual start
// there also ends the operation table's editing: setEndOperationTableEditing).
#include "platform/ui/ViewController.h"

#include <QVariantMap>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class SyncBase;
class SyncScreenBridge;
class SyncStatusDisplay;

class SyncViewController final : public ViewController {
    Q_OBJECT
public:
    explicit SyncViewController(SyncBase& engine, QWidget* parent = nullptr);
    ~SyncViewController() override;

    // What the shell registers with the engine (SyncBase::setStatusDisplay) while this screen
    // is the one on show.
    std::shared_ptr<SyncStatusDisplay> statusDisplay() const;
    // The tablet's balance panel: told the height state 0 to 3 after each shown result.
    void setRelativeStateHandler(std::function<void(int state)> handler) { relativeStateHandler_ = std::move(handler); }
    // The tablet's operation screen: ends its table's editing once a manual run has started,
    // since records cannot be edited during one.
    void setEndOperationTableEditing(std::function<void()> handler) { endOperationTableEditing_ = std::move(handler); }

    // The button actions.
    void synchronizeData();
    void synchronizeErrorData();

    void displaySyncIsProceeding(bool proceeding);
    void flashSyncResult();
    void showStatusMessage(const QString& message, quint32 argb);
    void showProgress(float progress);
    // The end of a run this screen started.
    void syncBaseDidExecute();

    // The summary of a "CommonChanges" entry and its number of lines (0 to 3).
    struct Summary {
        QString text;
        int lines = 0;
    };
    static Summary changeSummary(const QVariantMap& commonChanges);

    QLabel* lastSinc() const { return lastSinc_; }
    QLabel* syncBalance() const { return syncBalance_; }
    QLabel* loginLabel() const { return loginLabel_; }
    QLabel* syncStateState() const { return syncStateState_; }
    QProgressBar* syncProgressView() const { return syncProgressView_; }
    QTextEdit* changeListTextView() const { return changeListTextView_; }
    QPushButton* syncButton() const { return syncButton_; }
    QPushButton* syncErrorButton() const { return syncErrorButton_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void buildView();
    void showResultText(const QString& text, const QColor& color);
    // Steps 4 to 6 of a shown result; the number of result lines (4: balance notice).
    int showLastResult();

    SyncBase& syncBase_;
    std::shared_ptr<SyncScreenBridge> bridge_;
    std::function<void(int)> relativeStateHandler_;
    std::function<void()> endOperationTableEditing_;
    bool isFirstSync_ = false;

    QLabel* lastSinc_ = nullptr;
    QLabel* syncBalance_ = nullptr;
    QLabel* loginLabel_ = nullptr;
    QLabel* syncStateState_ = nullptr;
    QProgressBar* syncProgressView_ = nullptr;
    QTextEdit* changeListTextView_ = nullptr;
    QPushButton* syncButton_ = nullptr;
    QPushButton* syncErrorButton_ = nullptr;
};

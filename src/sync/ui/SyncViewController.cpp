/*
 * Builds the synchronisation screen as one column of labels, a progress bar, the result text and
 * two buttons, and keeps it in step with the engine. The buttons hand a run or a reload to
 * SyncBase with the shared bridge as delegate; StoreEvents startSync and lastSync switch between
 * the running and idle layouts. flashSyncResult, called on lastSync and on each appearance, fills
 * the login and background lines, then, when no run is going, the last-update line and, through
 * showLastResult, the result text and balance notice, passing the line count to the tablet
 * handler. isFirstSync_ is set when a manual run starts and read when the engine reports its end.
 */
#include "sync/ui/SyncViewController.h"

#include "foundation/AlertHelper.h"
#include "foundation/DateFormatRU.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/ui/TextBoxHeight.h"
#include "store/common/StoreEvents.h"
#include "sync/engine/SyncBase.h"
#include "sync/ui/SyncScreenBridge.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Progress 0 to 1 maps onto 0 to 1000, tenths of a percent: 0.4567 becomes qRound(456.7) = 457.
constexpr int progressSteps = 1000;
// The tablet's status line: grey with red, green and blue 49/255.
const QColor tabletStatusColor(49, 49, 49);

// Both roles are set because a QLabel paints with WindowText and a QTextEdit with Text, and this
// helper serves both.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

SyncViewController::SyncViewController(SyncBase& engine, QWidget* parent)
    : ViewController(parent)
    , syncBase_(engine)
    , bridge_(std::make_shared<SyncScreenBridge>(this))
{
    // Every other method dereferences the widget pointers, which stay null until buildView runs.
    buildView();
}

SyncViewController::~SyncViewController() = default;

std::shared_ptr<SyncStatusDisplay> SyncViewController::statusDisplay() const
{
    return bridge_;
}

void SyncViewController::buildView()
{
    loginLabel_ = new QLabel(this);
    syncStateState_ = new QLabel(this);
    lastSinc_ = new QLabel(this);
    syncProgressView_ = new QProgressBar(this);
    syncProgressView_->setRange(0, progressSteps);
    syncProgressView_->setTextVisible(false);
    // Shown only while a run is in progress, by displaySyncIsProceeding(true).
    syncProgressView_->hide();
    changeListTextView_ = new QTextEdit(this);
    changeListTextView_->setReadOnly(true);
    changeListTextView_->setFrameShape(QFrame::NoFrame);
    TextBoxHeight::followText(*changeListTextView_);
    syncBalance_ = new QLabel(this);
    syncBalance_->setWordWrap(true);
    syncErrorButton_ = new QPushButton(this);
    syncButton_ = new QPushButton(this);
    for (QLabel* label : {loginLabel_, syncStateState_, lastSinc_})
        label->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->addWidget(loginLabel_);
    column->addWidget(syncStateState_);
    column->addWidget(lastSinc_);
    column->addWidget(syncProgressView_);
    // Stretch 1 gives the result text all height the other rows leave over.
    column->addWidget(changeListTextView_, 1);
    column->addWidget(syncBalance_);
    column->addWidget(syncErrorButton_);
    column->addWidget(syncButton_);

    // With `this` as context the connections end when the screen is destroyed.
    connect(syncButton_, &QPushButton::clicked, this, [this] { synchronizeData(); });
    connect(syncErrorButton_, &QPushButton::clicked, this, [this] { synchronizeErrorData(); });
}

void SyncViewController::viewDidLoad()
{
    const QString title = Localized(QStringLiteral("Синхронизация"));
    setTitle(title);
    setWindowTitle(title);
    if (isPhone()) {
        setObjectName(QStringLiteral("SyncViewController"));
        setStyleSheet(QStringLiteral("#SyncViewController { border: 1px solid black; }"));
        setAttribute(Qt::WA_StyledBackground);
    }
    syncButton_->setText(Localized(QStringLiteral("Synchronize")));
    syncBalance_->setText(Localized(QStringLiteral("LocalDataIsDifference")));
    syncErrorButton_->setText(Localized(QStringLiteral("UploadDataFromServer")));
    lastSinc_->setAlignment(isPad() ? Qt::AlignLeft : Qt::AlignHCenter);

    StoreEvents& events = StoreEvents::shared();
    // startSync arrives for any run, not only one this screen started, so the screen locks its
    // button for every run.
    connect(&events, &StoreEvents::startSync, this, [this] { displaySyncIsProceeding(true); });
    // Leaving the running layout first lets flashSyncResult then decide on the result text and the
    // notice, which a start hid.
    connect(&events, &StoreEvents::lastSync, this, [this] {
        displaySyncIsProceeding(false);
        flashSyncResult();
    });
}

void SyncViewController::viewWillAppear()
{
    flashSyncResult();
}

void SyncViewController::displaySyncIsProceeding(bool proceeding)
{
    syncButton_->setEnabled(!proceeding);
    changeListTextView_->setHidden(proceeding);
    syncProgressView_->setVisible(proceeding);
    if (proceeding) {
        syncErrorButton_->hide();
        syncBalance_->hide();
    }
    // Reset on start and end alike, so each run's bar begins empty.
    syncProgressView_->setValue(0);
}

void SyncViewController::synchronizeData()
{
    // No run starts for the demo account; the message is shown red at once and also kept under the
    // errorText key.
    if (syncBase_.userIsDemo()) {
        const QString text = Localized(QStringLiteral("Synchronization is not available for demo account"));
        showResultText(text, Qt::red);
        syncBase_.userStateSetValueForKey(UserStateKeys::errorText, text);
        return;
    }
    // Read before the run starts, so it describes the state before this run; syncBaseDidExecute
    // uses it to choose the alert.
    isFirstSync_ = !syncBase_.userLastSyncDate().isValid();
    syncBase_.executeDisplaySynchronizationForDelegate(bridge_);
    // Checked after the call, so the table's editing ends only when the engine reports a run under
    // way.
    if (isPad() && syncBase_.isSyncProcess() && endOperationTableEditing_)
        endOperationTableEditing_();
}

void SyncViewController::synchronizeErrorData()
{
    // The alert's action and the queued call may run after the screen is closed; both check the
    // QPointer before touching it.
    QPointer<SyncViewController> screen(this);
    AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        this, QString(), Localized(QStringLiteral("DataWillBeReplaced")), Localized(QStringLiteral("Cancel")), {},
        Localized(QStringLiteral("Да")),
        [screen] {
            // Defers the reload to a later turn of the main queue, after the alert's action has
            // returned.
            MainQueue::async([screen] {
                if (screen)
                    screen->syncBase_.executeReloadCurrentUserData(screen->bridge_);
            });
        },
        AlertHelper::Declining::first);
}

void SyncViewController::syncBaseDidExecute()
{
    // Only a failed request is an error here: a cancelled conflict or differing balances are the
    // user's choice or have their own notice. The engine keeps the failure's text, and a wrong
    // login has alerts of its own.
    if (syncBase_.error() && !syncBase_.userIsLoginError() && isFirstSync_) {
        // The failure's own text (with its cause) follows, so the alert says what went wrong.
        const QString message = QStringLiteral("%1\n\n%2")
                                    .arg(Localized(QStringLiteral("Во время первой синхронизации возникли ошибки")),
                                         Localization::retranslated(syncBase_.userErrorText()));
        // trimmed() drops the trailing blank lines when the retranslated error text is empty.
        AlertHelper::showAlertFromWithTitleMessage(this, Localized(QStringLiteral("Первая синхронизация")),
                                                   message.trimmed());
    }
}

void SyncViewController::showStatusMessage(const QString& message, quint32 argb)
{
    // A run of the user who logged in after the demo shows its messages on the line the demo hid.
    lastSinc_->show();
    lastSinc_->setText(message);
    setTextColor(lastSinc_, QColor::fromRgba(argb));
}

void SyncViewController::showProgress(float progress)
{
    // qBound keeps stray values in range: 1.2 gives 1200, clamped to 1000; -0.1 gives 0.
    syncProgressView_->setValue(qBound(0, qRound(progress * progressSteps), progressSteps));
}

void SyncViewController::flashSyncResult()
{
    loginLabel_->setText(QStringLiteral("%1: %2").arg(Localized(QStringLiteral("User")), syncBase_.currentUserMail()));
    syncStateState_->setText(Localized(AppSettingsScanner::sharedAppSettings().isBackgroundSync()
                                           ? QStringLiteral("App will perform background sync")
                                           : QStringLiteral("App will not perform background sync")));
    // During a run the last-update line keeps the engine's status messages and the result area
    // stays as the run left it.
    if (syncBase_.isSyncProcess())
        return;
    const QDateTime last = syncBase_.userLastSyncDate();
    lastSinc_->setText(QStringLiteral("%1: %2").arg(Localized(QStringLiteral("Updated")),
                                                    last.isValid() ? DateFormatRU::smartDateAndTime(last)
                                                                   : Localized(QStringLiteral("Long time ago"))));
    // Resets the colour a status message may have given this line.
    setTextColor(lastSinc_, isPad() ? tabletStatusColor : QColor(Qt::black));
    // The demo's data came with its login, which left a date as a run does; it never runs, so
    // there is no time of a run to tell.
    lastSinc_->setHidden(syncBase_.userIsDemo());
    const int lines = showLastResult();
    if (isPad() && relativeStateHandler_)
        relativeStateHandler_(lines >= 1 && lines <= 3 ? lines - 1 : 3);
}

int SyncViewController::showLastResult()
{
    // The cases are tried in order: kept error text, then no synchronisation yet or demo, then no
    // changes entry, then the entry's summary.
    const QString initial = Localized(QStringLiteral("The initial synchronization was produced"));
    const QString errorText = syncBase_.userErrorText();
    const QVariant changes = UserStateDictionary::value(syncBase_.userIdentString(), UserStateKeys::commonChanges);
    // Each single-message case is one line; only a changes summary sets its own count.
    int lines = 1;
    if (!errorText.isEmpty()) {
        // Kept from the failure, perhaps from a start in the other language.
        showResultText(Localization::retranslated(errorText), Qt::red);
    } else if (!syncBase_.userLastSyncDate().isValid() || syncBase_.userIsDemo()) {
        // Nothing has run yet, or the demo account, which never synchronises (its data came with
        // its login): saying the first synchronisation was done would be untrue.
        showResultText(Localized(QStringLiteral("No synchronization yet")), Qt::darkGray);
    } else if (!changes.isValid()) {
        showResultText(initial, Qt::darkGray);
    } else {
        const QVariantMap entry = changes.toMap();
        const Summary summary = changeSummary(entry);
        // The summary goes on the line after the date, e.g. "last change: <date> \nAdded: 3".
        showResultText(QStringLiteral("%1: %2 \n%3")
                           .arg(Localized(QStringLiteral("last change")),
                                DateFormatRU::smartDateAndTime(entry.value(UserStateKeys::date).toDateTime()),
                                summary.text),
                       Qt::darkGray);
        lines = summary.lines;
    }
    // The notice and its reload button show only when there is no error text and the balances are
    // not marked corrected; then they replace the result text and report 4 lines.
    const bool noticeHidden = !errorText.isEmpty() || syncBase_.userIsBalanceCorrected();
    syncErrorButton_->setHidden(noticeHidden);
    syncBalance_->setHidden(noticeHidden);
    if (!noticeHidden) {
        changeListTextView_->hide();
        lines = 4;
    }
    return lines;
}

void SyncViewController::showResultText(const QString& text, const QColor& color)
{
    changeListTextView_->setPlainText(text);
    setTextColor(changeListTextView_, color);
    changeListTextView_->show();
}

// Walks add, upd, del in that order, skipping zero or missing counts (toLongLong gives 0). {"add":
// 2, "del": 1} gives "Added: 2 \nRemoved: 1" with 2 lines; {"upd": 5} gives "Changed items: 5"
// with 1 line; words are localized.
SyncViewController::Summary SyncViewController::changeSummary(const QVariantMap& commonChanges)
{
    struct Count {
        const char* key;
        const char* word;
    };
    static constexpr Count counts[] = {{"add", "Added"}, {"upd", "Changed"}, {"del", "Removed"}};
    Summary summary;
    for (const Count& count : counts) {
        const qint64 value = commonChanges.value(QLatin1String(count.key)).toLongLong();
        if (value == 0)
            continue;
        const QString word = Localized(QLatin1String(count.word));
        const QString number = QString::number(value);
        // Only the first shown count may carry "items", and only when it is not "add".
        if (summary.lines > 0)
            summary.text = QStringLiteral("%1 \n%2: %3").arg(summary.text, word, number);
        else if (QLatin1String(count.key) == QLatin1String("add"))
            summary.text = QStringLiteral("%1: %2").arg(word, number);
        else
            summary.text = QStringLiteral("%1 %2: %3").arg(word, Localized(QStringLiteral("items")), number);
        summary.lines++;
    }
    // All counts zero shows "Error" with 0 lines, which the tablet handler receives as state 3.
    if (summary.lines == 0)
        summary.text = Localized(QStringLiteral("Error"));
    return summary;
}

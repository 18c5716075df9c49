/*
 * Runs the widget: reads who is logged in and their templates from the shared store, and shows one
 * of three faces (compact, please-login, or the amount box beside the template column). Taps
 * become a stored payment or a link that opens the application. performWidgetUpdate refreshes in a
 * fixed order: language, then store, then visibility. logged_, the held templates and the display
 * mode are kept across calls; followStore and widgetActiveDisplayModeDidChange set them before
 * switchLessMore reads them.
 */
#include "widget/ui/TodayViewController.h"

#include "entry/sharedstore/FastOperationDTOs.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "platform/Localization.h"
#include "platform/ui/DesktopLink.h"
#include "widget/SlotTap.h"
#include "widget/WidgetUrls.h"
#include "widget/ui/CompactView.h"
#include "widget/ui/LEAmountInputTextField.h"
#include "widget/ui/LEAmountInputView.h"
#include "widget/ui/OperationsView.h"
#include "widget/ui/PleaseLoginView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int titleRevertMs = 1000;
// Long enough to be read.
constexpr int notOpenedMs = 3000;
// Long enough to read a sentence.
constexpr int notOpenedReasonMs = 10000;

// Who is logged in. A shared file that cannot be read counts as nobody: no one's templates are
// shown, and no tap pays with them.
QString loggedUser()
{
    // A missing id becomes a null string, which the isNull test in followStore treats as nobody.
    return WidgetUserDefaults::loggedUserId().value_or(QString());
}

} // namespace

TodayViewController::TodayViewController(QWidget* parent)
    : QWidget(parent)
    , mainView_(new QWidget)
    , amountInputView_(new LEAmountInputView)
    , operationsView_(new OperationsView)
    , openAppButton_(new QPushButton)
    , pleaseLoginView_(new PleaseLoginView)
    , compactView_(new CompactView)
    , notOpenedReason_(new QLabel)
{
    // The language is set before any text is localized, so the first localize below already uses
    // it.
    Localization::setLanguage(WidgetUserDefaults::language());
    auto* entry = new QHBoxLayout;
    entry->addWidget(amountInputView_, 3);
    entry->addWidget(operationsView_, 2);
    auto* main = new QVBoxLayout(mainView_);
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(entry, 1);
    main->addWidget(openAppButton_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(mainView_);
    column->addWidget(pleaseLoginView_);
    column->addWidget(compactView_);
    column->addWidget(notOpenedReason_);
    notOpenedReason_->setWordWrap(true);
    notOpenedReason_->setAlignment(Qt::AlignCenter);
    notOpenedReason_->hide();
    notOpenedReasonShown_.setSingleShot(true);
    notOpenedReasonShown_.setInterval(notOpenedReasonMs);
    connect(&notOpenedReasonShown_, &QTimer::timeout, notOpenedReason_, &QWidget::hide);

    // The data source is set before the first update; its row count is fixed, so every slot has a
    // row even before templates are read.
    operationsView_->setDataSource(this);
    localize();
    connect(openAppButton_, &QPushButton::clicked, this, &TodayViewController::openApplication);
    connect(pleaseLoginView_, &PleaseLoginView::openApplication, this, &TodayViewController::openApplication);
    connect(compactView_, &CompactView::openApplication, this, &TodayViewController::openApplication);
    connect(operationsView_, &OperationsView::didSelectButtonAtIndex, this, &TodayViewController::didSelectSlot);
    performWidgetUpdate(); // reads the templates of whoever is logged in
}

void TodayViewController::performWidgetUpdate()
{
    // Language goes first: reload in followStore sets the titles again, and an empty slot's title
    // is localized.
    followLanguage();
    followStore();
    compactView_->localizeLabel(logged_);
    switchLessMore(displayMode_);
}

bool TodayViewController::followStore()
{
    const QString user = loggedUser();
    logged_ = !user.isNull();
    // Logged out: the held templates stay, but switchLessMore hides the template column.
    if (!logged_)
        return false;
    if (templates_.follow(user)) {
        operationsView_->reloadData();
        return true;
    }
    // Same templates: only the titles are set again, keeping the cells and their icons.
    operationsView_->reload();
    return false;
}

void TodayViewController::followLanguage()
{
    const QString language = WidgetUserDefaults::language();
    if (language == Localization::language())
        return;
    Localization::setLanguage(language);
    localize();
    emit languageChanged();
}

void TodayViewController::localize()
{
    revertTitle();
    notOpenedReason_->hide(); // said in the language before
    pleaseLoginView_->localize();
    compactView_->localizeButton();
}

void TodayViewController::widgetActiveDisplayModeDidChange(DisplayMode mode, const QSize& maximumSize)
{
    displayMode_ = mode;
    switchLessMore(mode);
    preferredContentSize_ =
        QSize(maximumSize.width(), mode == DisplayMode::expanded ? expandedHeight : maximumSize.height());
    emit preferredContentSizeChanged(preferredContentSize_);
}

void TodayViewController::switchLessMore(DisplayMode mode)
{
    // Exactly one of the three faces shows: compact in compact mode, otherwise the login request
    // or the main view, chosen by logged_.
    const bool compact = mode == DisplayMode::compact;
    compactView_->setVisible(compact);
    pleaseLoginView_->setVisible(!compact && !logged_);
    mainView_->setVisible(!compact && logged_);
}

void TodayViewController::didSelectSlot(int slot)
{
    // The buttons show the templates they were made for: after another user logged in (or
    // everyone logged out), or after the application changed the templates, a tap would pay with
    // a template that is not there any more, so it only brings the widget up to date.
    if (followStore() || !logged_) {
        performWidgetUpdate();
        return;
    }
    // Example: logged in, templates unchanged, slot 2 holding a template and 12.5 typed gives
    // appendPayment with 12.5. With no amount typed, the same tap opens slot 2's settings.
    const FastOperation* fastOperation = templates_.at(slot);
    const std::optional<double> amount = amountInputView_->textField()->amount();
    switch (SlotTap::decide(!templates_.empty(), amount.has_value(), fastOperation != nullptr)) {
    case SlotTap::Action::openSettings:
        openSettings(slot);
        return;
    case SlotTap::Action::appendPayment:
        appendPayment(*fastOperation, *amount);
        return;
    case SlotTap::Action::nothing:
        return;
    }
}

void TodayViewController::appendPayment(const FastOperation& fastOperation, double amount)
{
    if (!FastOperationDTOs::addPayment(FastOperationDTO{fastOperation.key, amount, QDateTime::currentDateTime()}))
        return; // nothing stored: the amount stays for another try
    // Success clears the typed amount and shows the done title for titleRevertMs, after which
    // revertTitle restores the open-app title.
    amountInputView_->textField()->clearAmount();
    showOnOpenAppButton(QStringLiteral("Операция выполнена"), titleRevertMs);
}

void TodayViewController::showOnOpenAppButton(const QString& key, int ms)
{
    openAppButton_->setText(Localized(key));
    // Each call starts its own timer; revertTitle sets the plain open-app title whatever is shown
    // then.
    QTimer::singleShot(ms, this, &TodayViewController::revertTitle);
}

void TodayViewController::tellNotOpened(const DesktopLink::Answer& answer)
{
    if (answer.opened) {
        notOpenedReason_->hide();
        return;
    }
    // The button says so briefly, while the reason in the label below stays for notOpenedReasonMs;
    // start restarts that timer on a repeat.
    showOnOpenAppButton(QStringLiteral("Приложение не открылось"), notOpenedMs);
    notOpenedReason_->setText(answer.reason);
    notOpenedReason_->show();
    notOpenedReasonShown_.start();
}

void TodayViewController::revertTitle()
{
    openAppButton_->setText(Localized(QStringLiteral("Открыть приложение")));
}

void TodayViewController::openApplication()
{
    LEAmountInputTextField* field = amountInputView_->textField();
    // With no amount, or one too small to be told from 0, the application opens without the query.
    const QString amountText = field->amount() ? field->unifiedAmountText() : QString();
    // The callback runs when the answer comes, so clearing the amount and telling the user both
    // wait for it.
    DesktopLink::open(WidgetUrls::openApplication(amountText), this, [this, field](const DesktopLink::Answer& answer) {
        if (answer.opened)
            field->clearAmount(); // the amount went with it; otherwise it stays for another try
        tellNotOpened(answer);
    });
}

void TodayViewController::openSettings(int slot)
{
    DesktopLink::open(WidgetUrls::settings(slot), this,
                      [this](const DesktopLink::Answer& answer) { tellNotOpened(answer); });
}

int TodayViewController::numberOfRowsInOperationsView() const
{
    // A fixed number of rows, not the template count, so empty slots still show buttons that can
    // open their settings.
    return int(FastOperations::capacity);
}

QString TodayViewController::operationsViewButtonTitle(int row) const
{
    const FastOperation* fastOperation = templates_.at(row);
    // An empty slot shows the localized no-category title.
    return fastOperation ? fastOperation->categoryName : Localized(QStringLiteral("Категория не указана"));
}

QByteArray TodayViewController::operationsViewButtonImage(int row) const
{
    const FastOperation* fastOperation = templates_.at(row);
    // An empty data array shows no icon.
    return fastOperation ? fastOperation->repositoryIcon : QByteArray();
}

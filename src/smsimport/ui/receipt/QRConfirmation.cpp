/*
 * Queues the QR messages in `tasks_`. The front message stays in the queue while it is on screen,
 * and `onClose` pops it and shows the next one. Each message is a popup dialog that deletes
 * itself; its body is either a plain label or a linked text that opens the rules page. Only the
 * confirmation message closes itself, on a timer.
 */
#include "smsimport/ui/receipt/QRConfirmation.h"

#include "platform/Localization.h"
#include "smsimport/ui/ServicePage.h"
#include "smsimport/ui/TappedTextView.h"
#include "sync/protocol/RequestBuilder.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long the "code recognised" message stays up before its timer rejects it.
constexpr std::chrono::milliseconds confirmationShown{2000};

QUrl rulesPage()
{
    QUrl page = RequestBuilder::webHostUrl(QStringLiteral("/"),
                                           QStringLiteral("module=v2_tamLedgPrivateImport&action=rules&check=1"));
    // The scheme is forced to https, whatever scheme the built URL had.
    page.setScheme(QStringLiteral("https"));
    return page;
}

QWidget* body(QRConfirmation::Message message)
{
    if (message == QRConfirmation::Message::confirmation)
        return new QLabel(Localized(QStringLiteral("QR код распознан")));
    // The rules message is a linked text; tapping the link opens the rules page through
    // ServicePage.
    auto* rules = new TappedTextView;
    rules->setLinkedText(Localized(QStringLiteral("QR код операции требуют правил")));
    rules->setAlignment(Qt::AlignCenter);
    rules->setOnLink([] { ServicePage::open(rulesPage()); });
    return rules;
}

} // namespace

QRConfirmation& QRConfirmation::shared()
{
    static QRConfirmation* instance = new QRConfirmation; // lives as long as the process
    return *instance;
}

void QRConfirmation::showConfirmationMessage()
{
    append(Message::confirmation);
}

void QRConfirmation::showReceiptsWithoutRulesMessage()
{
    append(Message::receiptsWithoutRules);
}

void QRConfirmation::append(Message message)
{
    tasks_.push_back(message);
    // A size of 1 means nothing was on screen; otherwise the message waits for `onClose`. Example:
    // two calls in a row show the first message and leave `pendingCount` at 2.
    if (tasks_.size() == 1)
        runFirst();
}

void QRConfirmation::runFirst()
{
    const Message message = tasks_.front();
    // A popup closes on a click outside it, as the message should.
    auto* dialog = new QDialog(QApplication::activeWindow(), Qt::Popup);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(Localized(QStringLiteral("QR-код")));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(body(message));
    auto* ok = new QPushButton(Localized(QStringLiteral("OK")));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    // `finished` drives the queue, whether the dialog ends by the button or by the timer.
    connect(dialog, &QDialog::finished, this, [this] { onClose(); });
    shown_ = dialog;
    dialog->show();
    if (message == Message::confirmation)
        QTimer::singleShot(confirmationShown, dialog, &QDialog::reject);
}

void QRConfirmation::onClose()
{
    shown_ = nullptr;
    // The guard keeps the pop from running on an empty deque.
    if (!tasks_.empty())
        tasks_.pop_front();
    if (!tasks_.empty())
        runFirst();
}

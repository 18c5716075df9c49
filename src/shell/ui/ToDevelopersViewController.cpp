/*
 * Lays out a text view above a send button. A click builds a mailto link from the device details
 * and the text, then hands it to the external-link opener, whose callback empties the view.
 */
#include "shell/ui/ToDevelopersViewController.h"

#include "foundation/ui/ExternalLink.h"
#include "platform/Localization.h"
#include "platform/ui/NamedButton.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The members are made in declaration order (device_, msgText_, sendMsg_), so both widgets exist
// before the body lays them out.
ToDevelopersViewController::ToDevelopersViewController(QXLMail::Device device, QWidget* parent)
    : ViewController(parent)
    , device_(std::move(device))
    , msgText_(new QPlainTextEdit(this))
    , sendMsg_(namedButton(Localized(QStringLiteral("Отправить")), "sendMsg", this))
{
    setTitle(Localized(QStringLiteral("Оставить комментарий")));
    msgText_->setObjectName(QStringLiteral("msgText"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(msgText_, 1);
    layout->addWidget(sendMsg_);
    connect(sendMsg_, &QPushButton::clicked, this, &ToDevelopersViewController::sendComment);
}

void ToDevelopersViewController::sendComment()
{
    const QString comment = msgText_->toPlainText();
    // Only a wholly empty text is refused; whitespace alone still opens a mail.
    if (comment.isEmpty())
        return;
    // The text goes only once the mail is on its way: a system without a mail program keeps it.
    const QUrl mail = QXLMail::mailtoUrl(QXLMail::supportAddress(), QXLMail::subject(device_.applicationVersion),
                                         QXLMail::body(device_, comment));
    // The lambda keeps a copy of the sent text and clears the view only while it still holds
    // exactly that text, so anything typed since survives.
    ExternalLink::open(mail, this, [this, comment] {
        if (msgText_->toPlainText() == comment)
            msgText_->clear();
    });
}

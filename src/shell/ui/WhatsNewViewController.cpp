/*
 * Builds the message sheet: a white page with the message's HTML above an OK button, and a close
 * action in the bar. OK, the close action, and Return or Enter all call close(). close() dismisses
 * the surrounding navigation container when there is one, and this screen itself otherwise.
 */
#include "shell/ui/WhatsNewViewController.h"

#include "platform/ui/NamedButton.h"
#include "platform/ui/NavigationController.h"
#include "shell/ui/ExternalLinkBrowser.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

WhatsNewViewController::WhatsNewViewController(const WhatsNewMessageDTO& message, QWidget* parent)
    : ViewController(parent)
    , page_(new ExternalLinkBrowser(this))
{
    page_->setObjectName(QStringLiteral("whatsNewPage"));
    // A message without a title gets an empty one; without text, the page stays blank.
    setTitle(message.title.value_or(QString()));
    setStyleSheet(QStringLiteral("background: white"));
    if (message.text)
        page_->setHtml(WhatsNewMessageDTO::pageHtml(*message.text));
    QPushButton* ok = namedButton(QStringLiteral("OK"), "okButton", this);
    ok->setMinimumHeight(40);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page_, 1);
    layout->addSpacing(16);
    layout->addWidget(ok);
    // The margins are left, top, right, bottom: 20 at the sides, 8 above, 20 below.
    layout->setContentsMargins(20, 8, 20, 20);
    auto* closeItem = new QAction(QStringLiteral("✕"), this);
    closeItem->setObjectName(QStringLiteral("closeItem"));
    setRightBarButtons({closeItem});
    connect(ok, &QPushButton::clicked, this, &WhatsNewViewController::close);
    connect(closeItem, &QAction::triggered, this, &WhatsNewViewController::close);
}

void WhatsNewViewController::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter answer "OK" wherever on the sheet the keys are, the page included.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // With Ctrl or Alt held, the key goes on to the base handler; Shift or none still closes.
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Accepting the event keeps it from going on to the parent widgets.
        event->accept();
        close();
        return;
    }
    ViewController::keyPressEvent(event);
}

void WhatsNewViewController::close()
{
    // The sheet is the navigation container presented around this screen.
    if (ViewController* sheet = navigationController())
        sheet->dismiss();
    else
        dismiss();
}

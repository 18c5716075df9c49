/*
 * Lays out the introduction's text and two buttons and routes each tap to one of four optional
 * callbacks. Button and text strings are set in viewDidLoad, not in the constructor.
 */
#include "smsimport/ui/NewSmsFeatureScreen.h"

#include "platform/Localization.h"
#include "smsimport/ui/TappedTextView.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

NewSmsFeatureScreen::NewSmsFeatureScreen(QWidget* parent)
    : ViewController(parent)
    , now_(new QPushButton(this))
    , later_(new QPushButton(this))
    , text_(new TappedTextView(this))
{
    for (QPushButton* button : {now_, later_})
        button->setStyleSheet(QStringLiteral("border-radius: 8px; padding: 8px"));
    // The callback is read at tap time, so setters may be called after construction.
    connect(now_, &QPushButton::clicked, this, [this] { run(onConfigNow_); });
    connect(later_, &QPushButton::clicked, this, [this] { run(onConfigLater_); });
    text_->setOnLink([this] { run(onAboutParser_); });
    // A tap on the text outside the link counts as an empty-place tap, the same as a tap elsewhere
    // on the screen.
    text_->setOnOutsideLink([this] { run(onEmptyPlace_); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(now_);
    layout->addWidget(later_);
}

void NewSmsFeatureScreen::viewDidLoad()
{
    now_->setText(Localized(QStringLiteral("НоваяФункцияСМС_Настроить")));
    later_->setText(Localized(QStringLiteral("НоваяФункцияСМС_Позже")));
    text_->setLinkedText(Localized(QStringLiteral("НоваяФункцияСМС_Текст")));
}

void NewSmsFeatureScreen::mouseReleaseEvent(QMouseEvent* event)
{
    // Accepted so the release stops here; any release that reaches the screen itself is an
    // empty-place tap.
    event->accept();
    run(onEmptyPlace_);
}

// An unset callback makes the tap do nothing.
void NewSmsFeatureScreen::run(const Block& block)
{
    if (block)
        block();
}

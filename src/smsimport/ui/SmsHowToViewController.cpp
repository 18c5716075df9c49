/*
 * Shows the localized how-to text as linked text. The text view calls onLink when the link is
 * tapped and onOutsideLink for taps elsewhere, and the screen that presents this one supplies both
 * callbacks.
 */
#include "smsimport/ui/SmsHowToViewController.h"

#include "platform/Localization.h"
#include "smsimport/ui/TappedTextView.h"

#include <QVBoxLayout>

SmsHowToViewController::SmsHowToViewController(std::function<void()> onLink, std::function<void()> onOutsideLink,
                                               QWidget* parent)
    : ViewController(parent)
    , text_(new TappedTextView(this))
{
    text_->setOnLink(std::move(onLink));
    text_->setOnOutsideLink(std::move(onOutsideLink));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
}

void SmsHowToViewController::viewDidLoad()
{
    text_->setLinkedText(Localized(QStringLiteral("СмсКакПользоваться")));
}

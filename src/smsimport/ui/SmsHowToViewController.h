#pragma once
// How SMS import is used, shown once it is switched on; its link and the text around it report
// to the screen that shows it.
#include "platform/ui/ViewController.h"

#include <functional>

class TappedTextView;

class SmsHowToViewController final : public ViewController {
    Q_OBJECT
public:
    SmsHowToViewController(std::function<void()> onLink, std::function<void()> onOutsideLink,
                           QWidget* parent = nullptr);

    TappedTextView* textView() const { return text_; }

protected:
    void viewDidLoad() override;

private:
    TappedTextView* text_;
};

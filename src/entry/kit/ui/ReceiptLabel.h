#pragma once
// A screen's receipt label as the receipt choices see it: the screen that presents the choices
// and owns them, the label the menu opens from, what a tap on the label opens, and the label's
// waiting look while a receipt photo uploads. The operation screen has one.
#include <QtGlobal>

#include <functional>

class QWidget;
class ViewController;

class ReceiptLabel {
public:
    virtual ViewController& receiptScreen() = 0;
    virtual QWidget* receiptLabel() const = 0;
    // What a tap on the label opens.
    virtual void setReceiptChoices(std::function<void()> show) = 0;
    // An upload: the label waits, disabled, until it has ended.
    virtual void startedUploadPhoto() = 0;
    virtual void finishedUploadPhoto() = 0;

protected:
    ~ReceiptLabel() = default;
};

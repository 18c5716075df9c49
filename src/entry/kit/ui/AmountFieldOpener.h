#pragma once
// When an amount field opens the amount keyboard: as the field takes the keys from a person (a
// click, Tab, a screen handing them over), not as they merely come back to it (a popover closed,
// the window activated), or the tablet's keyboard would open again the moment Done closed it; and
// on a click on a field that kept the keys that way, unless the keyboard is already open for it.
// A click opens it on its release, once its press outside an open popover keyboard has closed
// that one.
#include <QObject>

#include <functional>

class CustomTextFieldKeyboard;
class QLineEdit;

class AmountFieldOpener final : public QObject {
public:
    // `shown`: the keyboard on screen, if any; `open`: opens it for a field.
    AmountFieldOpener(std::function<const CustomTextFieldKeyboard*()> shown, std::function<void(QLineEdit*)> open,
                      QObject* parent);

    void watch(QLineEdit& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<const CustomTextFieldKeyboard*()> shown_;
    std::function<void(QLineEdit*)> open_;
};

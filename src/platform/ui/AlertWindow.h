#pragma once
// One alert on screen: title, message, text fields and buttons, or, for a waiting alert in a
// window of its own, a spinning indicator. It never runs an event loop of its own: it is shown
// and reports the tapped button. Escape does not close it; only its buttons do.
#include "platform/AlertPresenter.h"

#include <QDialog>

class QLabel;
class QLineEdit;

class AlertWindow final : public QDialog {
    Q_OBJECT
public:
    AlertWindow(const AlertRequest& request, QWidget* parent);

    void setTexts(const QString& title, const QString& message);
    QStringList fieldTexts() const;

    QString titleText() const;
    QString messageText() const;
    QStringList buttonTitles() const;
    // Taps the button with that title, as the user would; false when there is none.
    bool pressButton(const QString& title);

signals:
    void buttonPressed(int buttonIndex);

public slots:
    void reject() override {} // no button, no closing

private:
    QLabel* title_;
    QLabel* message_;
    QList<QLineEdit*> fields_;
};

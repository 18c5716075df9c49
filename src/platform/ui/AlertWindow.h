#pragma once
// One alert on screen: title, message, text fields and buttons, or, for a waiting alert in a
// window of its own, a spinning indicator. It never runs an event loop of its own: it is shown
// and reports the tapped button. Neither Escape nor the window's close button closes it; only
// its buttons do. A close the program itself asks for (the application quitting) is accepted, so
// an alert on screen never keeps the application from quitting.
#include "platform/AlertPresenter.h"

#include <QDialog>
#include <QPointer>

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
    // The screen the alert was asked for from; none for the topmost screen.
    QObject* presentingScreen() const { return presentingScreen_; }

signals:
    void buttonPressed(int buttonIndex);

public slots:
    void reject() override { } // no button, no closing

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* title_;
    QLabel* message_;
    QList<QLineEdit*> fields_;
    QPointer<QObject> presentingScreen_;
};

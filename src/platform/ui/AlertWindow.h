#pragma once
// One alert on screen: title, message, text fields and buttons, or, for a waiting alert in a
// window of its own, a spinning indicator. It never runs an event loop of its own: it is shown
// and reports the pressed button. As in a desktop's dialogs, Enter presses the default button
// (the first that does not decline, or the only one), and Escape and the window's close button
// press the declining one, or else the only one with its fields as they opened, so that what was
// typed is left; an alert with neither closes only by its buttons. A close the program itself
// asks for (the application quitting) is accepted, so an alert on screen never keeps the
// application from quitting.
#include "platform/AlertPresenter.h"

#include <QDialog>
#include <QPointer>

#include <optional>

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
    // Escape: the declining button, or the only one with the fields' opening texts.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* title_;
    QLabel* message_;
    QList<QLineEdit*> fields_;
    std::optional<int> cancelIndex_;
    // What the fields held when the alert opened, kept while Escape answers with a button that does
    // not decline.
    std::optional<QStringList> openingTexts_;
    QPointer<QObject> presentingScreen_;
};

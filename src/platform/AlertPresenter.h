#pragma once
// What the system asks of a message box, without widgets: the application registers a presenter
// built on its windows (platform/ui), tests register a recording one. Every call is made on the
// main thread (AlertHelper hops there first); nothing waits for the user: buttons call back.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QObject;

struct AlertTextField {
    QString placeholder;
    QString text;
    bool secure = false;
};

struct AlertButton {
    QString title;
    // Called after the alert has closed, with the texts of the alert's fields; may be empty.
    std::function<void(const QStringList& fieldTexts)> action;
    // The button that declines (Cancel, No): Escape and the window's close press it. An alert's
    // only button is pressed by them whatever this says; one that does not decline then gets the
    // fields' texts the alert opened with, so Escape leaves what was typed.
    bool cancels = false;
};

struct AlertRequest {
    QString title;
    QString message;
    std::vector<AlertButton> buttons;
    QList<AlertTextField> textFields;
    // The screen to present from; none means the topmost screen of the main window.
    QPointer<QObject> presentingScreen;
    // Shown in a window of its own above every screen (waiting indicators).
    bool ownWindow = false;
};

class AlertPresenter {
public:
    using AlertId = std::uint64_t;

    virtual ~AlertPresenter() = default;

    virtual AlertId present(const AlertRequest& request) = 0;
    // Changes the texts of a shown alert; unknown ids are ignored.
    virtual void update(AlertId id, const QString& title, const QString& message) = 0;
    // Takes the alert down without calling any button; `completion` runs once it is gone
    // (at once for an unknown id).
    virtual void dismiss(AlertId id, const std::function<void()>& completion) = 0;

    // The registered presenter, or nullptr before the application has registered one.
    static AlertPresenter* shared();
    static void setShared(AlertPresenter* presenter);
};

#pragma once
// Every message box of the application. Callable from any thread: the alert is handed to the
// registered AlertPresenter on the main thread, and the caller never waits for it (a worker
// that waited for the main thread could deadlock). Texts arrive localised; only "OK" is looked
// up here. A null title shows no title; a null button title adds no button.
#include "platform/AlertPresenter.h"

#include <QString>

#include <functional>

class QObject;

class AlertHelper {
public:
    using Action = std::function<void()>;
    // Which of two buttons declines (Escape and the window's close press it).
    enum class Declining { none, first, second };

    // From the given screen (none: the topmost screen), up to two buttons in this order, each
    // running its action (when set) after the alert has closed.
    static void showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        QObject* screen, const QString& title, const QString& message, const QString& firstButtonTitle,
        Action firstAction, const QString& secondButtonTitle, Action secondAction,
        Declining declining = Declining::none);
    static void showAlertFromWithTitleMessageButtonTitleAction(QObject* screen, const QString& title,
                                                               const QString& message, const QString& buttonTitle,
                                                               Action action);
    static void showAlertFromWithTitleMessage(QObject* screen, const QString& title, const QString& message);
    static void showAlertFromWithMessage(QObject* screen, const QString& message);
    // For callers with no screen at hand (the engine, the store, the shell): the topmost screen.
    static void showAlertFromRootWithTitleMessageButtonTitleAction(const QString& title, const QString& message,
                                                                   const QString& buttonTitle, Action action);
    static void showAlertFromRootWithMessage(const QString& message);

    // Hands any request to the presenter on the main thread; `presented` then gets its id.
    // Without a registered presenter nothing is shown.
    static void present(AlertRequest request, std::function<void(AlertPresenter::AlertId)> presented = {});
};

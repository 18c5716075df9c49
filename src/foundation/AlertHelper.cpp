/*
 * Builds AlertRequests from titles, messages and optional actions, and hands them to the shared
 * AlertPresenter on the main queue. Each convenience overload narrows to the two-button form. A
 * single-button call passes a null second title, which addButton drops. The plain message calls
 * supply a localised OK with no action, and the root variants pass a null screen.
 */
#include "foundation/AlertHelper.h"

#include "platform/Localization.h"
#include "platform/MainQueue.h"

#include <QObject>
#include <QPointer>

namespace {

void addButton(AlertRequest& request, const QString& title, AlertHelper::Action action, bool cancels)
{
    // Only a null title skips the button; an empty but non-null title still adds one.
    if (title.isNull())
        return;
    request.buttons.push_back(AlertButton{title,
                                          [action = std::move(action)](const QStringList&) {
                                              if (action)
                                                  action();
                                          },
                                          cancels});
}

} // namespace

void AlertHelper::present(AlertRequest request, std::function<void(AlertPresenter::AlertId)> presented)
{
    // The request is moved into the queued task, so the caller returns without waiting for the
    // alert.
    MainQueue::async([request = std::move(request), presented = std::move(presented)] {
        AlertPresenter* presenter = AlertPresenter::shared();
        // Without a registered presenter, the request is dropped and presented is never called.
        if (!presenter)
            return;
        const AlertPresenter::AlertId id = presenter->present(request);
        if (presented)
            presented(id);
    });
}

void AlertHelper::showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
    QObject* screen, const QString& title, const QString& message, const QString& firstButtonTitle, Action firstAction,
    const QString& secondButtonTitle, Action secondAction, Declining declining)
{
    AlertRequest request;
    request.title = title;
    request.message = message;
    request.presentingScreen = screen;
    // Declining sets the cancel flag on at most one of the two buttons.
    addButton(request, firstButtonTitle, std::move(firstAction), declining == Declining::first);
    addButton(request, secondButtonTitle, std::move(secondAction), declining == Declining::second);
    present(std::move(request));
}

void AlertHelper::showAlertFromWithTitleMessageButtonTitleAction(QObject* screen, const QString& title,
                                                                 const QString& message, const QString& buttonTitle,
                                                                 Action action)
{
    showAlertFromWithTitleMessageFirstButtonTitleFirstActionSecondButtonTitleSecondAction(
        screen, title, message, buttonTitle, std::move(action), QString(), {});
}

void AlertHelper::showAlertFromWithTitleMessage(QObject* screen, const QString& title, const QString& message)
{
    showAlertFromWithTitleMessageButtonTitleAction(screen, title, message, Localized(QStringLiteral("OK")), {});
}

void AlertHelper::showAlertFromWithMessage(QObject* screen, const QString& message)
{
    showAlertFromWithTitleMessage(screen, QString(), message);
}

void AlertHelper::showAlertFromRootWithTitleMessageButtonTitleAction(const QString& title, const QString& message,
                                                                     const QString& buttonTitle, Action action)
{
    showAlertFromWithTitleMessageButtonTitleAction(nullptr, title, message, buttonTitle, std::move(action));
}

void AlertHelper::showAlertFromRootWithMessage(const QString& message)
{
    showAlertFromWithMessage(nullptr, message);
}

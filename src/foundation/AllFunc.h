#pragma once
// Texts crossing the service boundary and the simple waiting alert. insertHTMLCodes is wire
// format: the service relies on its exact output (including the backslash before "&#039;"),
// so it must stay byte for byte as it is. replaceHTMLCodes decodes what replies hold.
#include "platform/AlertPresenter.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AllFunc {
public:
    // "&" "<" ">" "'" "\"" become "&amp;" "&lt;" "&gt;" "\&#039;" "&quot;"; null gives "".
    static QString insertHTMLCodes(const QString& text);
    // Decodes the backslash forms the service returns, the entities amp, quot, gt, lt, laquo,
    // raquo and decimal numeric entities, again and again until nothing changes; anything
    // else is kept as it stands. Null gives "".
    static QString replaceHTMLCodes(const QString& text);
    // Without leading and trailing white space and line breaks; null gives "".
    static QString trimSpaces(const QString& text);

    // A waiting alert without buttons, shown over the topmost screen. Callable from any thread;
    // the alert appears on the main thread.
    class WaitingAlert {
    public:
        std::optional<AlertPresenter::AlertId> id; // set on the main thread once shown
    };
    static std::shared_ptr<WaitingAlert> showWaitingAlertWithTitleMessage(const QString& title, const QString& message);
    // Takes the alert down and then runs the completion on the main thread; with no alert the
    // completion runs at once, on the calling thread.
    static void hideWaitingAlertCompletion(const std::shared_ptr<WaitingAlert>& alert,
                                           std::function<void()> completion);
};

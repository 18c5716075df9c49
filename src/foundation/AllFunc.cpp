/*
 * Text helpers that turn a null QString into an empty string before escaping, unescaping or
 * trimming. It also provides a waiting alert that is shown and later hidden through AlertHelper
 * and the main queue. The WaitingAlert shared between the two calls carries the presenter's id,
 * which is filled in once the presentation has run.
 */
#include "foundation/AllFunc.h"

#include "foundation/AlertHelper.h"
#include "foundation/EntityDecoder.h"
#include "platform/MainQueue.h"

#include <utility>

namespace {

struct Replacement {
    const char* from;
    const char* to;
};

// Order matters: "&" first, so the entities made afterwards are not escaped again.
constexpr Replacement escapes[] = {
    {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"'", "\\&#039;"}, {"\"", "&quot;"},
};

// Applies each table entry in order across the whole text. For example, "<" becomes "&lt;", and
// the "&" inside that entity is not escaped again.
template <std::size_t N> QString replaceAll(QString text, const Replacement (&table)[N])
{
    for (const auto& [from, to] : table)
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return text;
}

} // namespace

QString AllFunc::insertHTMLCodes(const QString& text)
{
    // A null input gives an empty string, while a non-null empty input goes through the table
    // unchanged.
    if (text.isNull())
        return QLatin1String("");
    return replaceAll(text, escapes);
}

QString AllFunc::replaceHTMLCodes(const QString& text)
{
    if (text.isNull())
        return QLatin1String("");
    return EntityDecoder::decode(text);
}

QString AllFunc::trimSpaces(const QString& text)
{
    if (text.isNull())
        return QLatin1String("");
    return text.trimmed();
}

std::shared_ptr<AllFunc::WaitingAlert> AllFunc::showWaitingAlertWithTitleMessage(const QString& title,
                                                                                 const QString& message)
{
    // The alert object is shared so the presented callback can store the id after this function
    // has returned.
    auto alert = std::make_shared<WaitingAlert>();
    AlertRequest request;
    request.title = title;
    request.message = message;
    AlertHelper::present(request, [alert](AlertPresenter::AlertId id) { alert->id = id; });
    return alert;
}

void AllFunc::hideWaitingAlertCompletion(const std::shared_ptr<WaitingAlert>& alert, std::function<void()> completion)
{
    const auto finish = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    // With no alert, the completion runs at once on the calling thread.
    if (!alert) {
        finish();
        return;
    }
    // Queued behind the presentation, so the id is known by the time this runs.
    MainQueue::async([alert, finish] {
        AlertPresenter* presenter = AlertPresenter::shared();
        // std::exchange clears the id, so a second hide finds none and only runs the completion.
        // If no id was ever stored, the completion still runs.
        if (presenter && alert->id)
            presenter->dismiss(*std::exchange(alert->id, std::nullopt), finish);
        else
            finish();
    });
}

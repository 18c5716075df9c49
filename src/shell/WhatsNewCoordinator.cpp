/*
 * start checks the stored date, and only on a new local day does request send one GET to the
 * message URL. The reply's finished signal leads to answered, which decodes the body, stores the
 * date and id, and schedules the presenter. The in-progress flag is set by request and cleared
 * only after answered returns, so any start during a request sends nothing.
 */
#include "shell/WhatsNewCoordinator.h"

#include "foundation/GlobalState.h"
#include "platform/Clock.h"
#include "sync/protocol/RequestBuilder.h"
#include "sync/protocol/transport/NetworkPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace {

constexpr int showDelayMs = 600;

} // namespace

WhatsNewCoordinator::WhatsNewCoordinator(Presenter presenter, WhatsNewStorage storage, QObject* parent)
    : QObject(parent)
    , presenter_(std::move(presenter))
    , storage_(storage)
    , network_(new QNetworkAccessManager(this))
{
}

WhatsNewCoordinator::~WhatsNewCoordinator() = default;

void WhatsNewCoordinator::start()
{
    const std::optional<WhatsNewStorage::Data> stored = storage_.load();
    // Days are compared as local calendar dates, so a message fetched at 23:50 does not stop a
    // request at 00:10.
    if (stored && stored->date.toLocalTime().date() == Clock::shared().now().toLocalTime().date())
        return;
    // The remembered id travels with the request, so the answer is judged against what was known
    // when asking.
    request(stored ? stored->id : std::nullopt);
}

std::optional<QUrl> WhatsNewCoordinator::messageUrl(const QString& serverAddress)
{
    QUrl url(serverAddress, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("message"));
    // The address's own query and fragment are replaced, not kept.
    url.setQuery(query);
    url.setFragment(QString());
    return url;
}

bool WhatsNewCoordinator::shouldShow(const std::optional<qint64>& rememberedId, const WhatsNewMessageDTO& answer)
{
    // A remembered 7 with an answer of 7 is not shown, nor are two absent ids; a remembered 7 with
    // an answer of 8 is shown only when the text is non-empty.
    return answer.id != rememberedId && answer.text && !answer.text->isEmpty();
}

void WhatsNewCoordinator::request(const std::optional<qint64>& rememberedId)
{
    if (isRequestInProgress_)
        return;
    const std::optional<QUrl> url = messageUrl(serverAddress());
    if (!url)
        return;
    QNetworkRequest request = *NetworkPolicy::request(NetworkPolicy::Purpose::whatsNew, *url); // carries no credentials
    request.setHeader(QNetworkRequest::UserAgentHeader, RequestBuilder::getUserAgentCompound());
    QNetworkReply* reply = network_->get(request);
    isRequestInProgress_ = true;
    connect(reply, &QNetworkReply::finished, this, [this, reply, rememberedId] {
        // Deletion is deferred to the event loop, so the reply can still be read inside answered.
        reply->deleteLater();
        answered(reply, rememberedId);
        isRequestInProgress_ = false;
    });
}

void WhatsNewCoordinator::answered(QNetworkReply* reply, const std::optional<qint64>& rememberedId)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A missing status attribute reads as 0 and is rejected like any status outside 200 to 299.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        return;
    const std::optional<WhatsNewMessageDTO> answer = WhatsNewMessageDTO::fromJson(reply->readAll());
    if (!answer)
        return;
    // The answer is saved before the show decision, so an answer already seen, or one without
    // text, still counts as today's request.
    storage_.save({Clock::shared().now(), answer->id});
    if (!shouldShow(rememberedId, *answer))
        return;
    // With `this` as the context, the delayed call is dropped if the coordinator is destroyed
    // within the 600 ms; the message is captured as a copy.
    QTimer::singleShot(showDelayMs, this, [this, message = *answer] {
        if (presenter_)
            presenter_(message);
    });
}

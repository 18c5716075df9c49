/*
 * Turns a place's icon id into a request on the service's web host, or clears the request so a
 * later start fails.
 */
#include "sync/protocol/PlaceIconDataProvider.h"

#include "sync/protocol/RequestBuilder.h"

void PlaceIconDataProvider::setIconId(qint64 iconId)
{
    if (iconId < 1) {
        setRequest(std::nullopt);
        return;
    }
    UrlRequest request;
    // Both forms keep the scheme, host and port of the service address.
    request.url = iconId <= 20
        ? RequestBuilder::webHostUrl(QStringLiteral("/img/pl%1.png").arg(iconId))
        : RequestBuilder::webHostUrl(QStringLiteral("/gif.htm"), QStringLiteral("icId=%1").arg(iconId));
    setRequest(request);
}

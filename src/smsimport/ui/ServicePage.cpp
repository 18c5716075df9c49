/*
 * Builds the parser page's address from the web host with https forced, and hands pages to the
 * external opener with no parent window.
 */
#include "smsimport/ui/ServicePage.h"

#include "foundation/ui/ExternalLink.h"
#include "sync/protocol/RequestBuilder.h"

QUrl ServicePage::aboutParser()
{
    QUrl page = RequestBuilder::webHostUrl(QStringLiteral("/"), QStringLiteral("module=v2_aboutParser"));
    page.setScheme(QStringLiteral("https"));
    return page;
}

void ServicePage::open(const QUrl& page)
{
    ExternalLink::open(page, nullptr);
}

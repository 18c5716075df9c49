#include "smsimport/ui/ServicePage.h"

#include "sync/protocol/RequestBuilder.h"

#include <QDesktopServices>

namespace {

ServicePage::Opener& installedOpener()
{
    static ServicePage::Opener opener;
    return opener;
}

} // namespace

QUrl ServicePage::aboutParser()
{
    QUrl page = RequestBuilder::webHostUrl(QStringLiteral("/"), QStringLiteral("module=v2_aboutParser"));
    page.setScheme(QStringLiteral("https"));
    return page;
}

void ServicePage::open(const QUrl& page)
{
    if (installedOpener())
        installedOpener()(page);
    else
        QDesktopServices::openUrl(page);
}

void ServicePage::setOpener(Opener opener)
{
    installedOpener() = std::move(opener);
}

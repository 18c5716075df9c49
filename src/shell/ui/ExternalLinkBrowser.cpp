/*
 * A QTextBrowser that never navigates on its own. A clicked link goes to ExternalLink only when
 * opensOutside accepts its scheme; all other links are ignored.
 */
#include "shell/ui/ExternalLinkBrowser.h"

#include "foundation/ui/ExternalLink.h"

ExternalLinkBrowser::ExternalLinkBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    // Both switches are off, so every click only emits anchorClicked and the lambda decides.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (opensOutside(link))
            ExternalLink::open(link, this);
    });
}

bool ExternalLinkBrowser::opensOutside(const QUrl& link)
{
    const QString scheme = link.scheme();
    // Only http, https and mailto pass; "ftp:" or a relative "#top" (empty scheme) give false.
    return scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("mailto");
}

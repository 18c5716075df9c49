#include "shell/ui/ExternalLinkBrowser.h"

#include <QDesktopServices>

ExternalLinkBrowser::ExternalLinkBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& link) {
        if (opensOutside(link))
            QDesktopServices::openUrl(link);
    });
}

bool ExternalLinkBrowser::opensOutside(const QUrl& link)
{
    const QString scheme = link.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("mailto");
}

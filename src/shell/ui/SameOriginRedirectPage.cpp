/*
 * Holds the origin it was made with and refuses a server redirect that leaves it; every other
 * navigation goes to the base page as usual.
 */
#include "shell/ui/SameOriginRedirectPage.h"

#include "sync/protocol/transport/NetworkPolicy.h"

SameOriginRedirectPage::SameOriginRedirectPage(QWebEngineProfile* profile, QUrl origin, QObject* parent)
    : QWebEnginePage(profile, parent)
    , origin_(std::move(origin))
{
}

bool SameOriginRedirectPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeRedirect && !NetworkPolicy::isSameOrigin(origin_, url))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

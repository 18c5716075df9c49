/*
 * Opens a link through the desktop. When the answer says it did not open, an alert names the
 * address; for a mailto link that address is its path.
 */
#include "foundation/ui/ExternalLink.h"

#include "foundation/AlertHelper.h"
#include "platform/Localization.h"
#include "platform/ui/DesktopLink.h"

#include <QPointer>

void ExternalLink::open(const QUrl& url, QObject* screen, std::function<void()> opened)
{
    // The alert needs no screen to live on; only the caller's own work does.
    DesktopLink::open(url, nullptr,
                      [url, screen = QPointer<QObject>(screen), hasScreen = screen != nullptr,
                       opened = std::move(opened)](const DesktopLink::Answer& answer) {
                          if (answer.opened) {
                              if (opened && (!hasScreen || screen))
                                  opened();
                              return;
                          }
                          AlertHelper::showAlertFromWithTitleMessage(
                              screen, Localized(QStringLiteral("Ссылка не открылась")),
                              Localization::format(QStringLiteral("Система не нашла программу, которая открывает %@"),
                                                   {shownAddress(url)}));
                      });
}

QString ExternalLink::shownAddress(const QUrl& url)
{
    // For a mailto link the path is the recipient, without the scheme or any query.
    if (url.scheme() == QLatin1String("mailto"))
        return url.path();
    return url.toDisplayString();
}

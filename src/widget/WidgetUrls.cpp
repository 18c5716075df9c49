/*
 * Builds the two URLs the widget opens, appending the amount text as it stands and the slot number
 * as a decimal query value.
 */
#include "widget/WidgetUrls.h"

QUrl WidgetUrls::openApplication(const QString& amountText)
{
    const QString open = QStringLiteral("penniweave://localhost/open");
    return QUrl(amountText.isEmpty() ? open : open + QStringLiteral("?amount=") + amountText);
}

QUrl WidgetUrls::settings(int slot)
{
    return QUrl(QStringLiteral("penniweave://localhost/settings?fastOperationToOpen=%1").arg(qint32(slot)));
}

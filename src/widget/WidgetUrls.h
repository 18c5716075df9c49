#pragma once
// The addresses through which the widget opens the application: the operation screen, with the
// amount typed so far when there is one ("penniweave://localhost/open?amount=12,5": the typed
// text as it is, with the locale's decimal separator), and the template settings of one slot
// ("penniweave://localhost/settings?fastOperationToOpen=3").
#include <QUrl>

class WidgetUrls {
public:
    // An empty text leaves the query out.
    static QUrl openApplication(const QString& amountText);
    static QUrl settings(int slot);
};

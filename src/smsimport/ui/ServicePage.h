#pragma once
// The service's web pages the import screens link to, opened in the system browser (the person
// told in the window when the system cannot open them).
#include <QUrl>

class ServicePage {
public:
    // The page about the SMS parser, on the service's web host over https.
    static QUrl aboutParser();
    static void open(const QUrl& page);
};

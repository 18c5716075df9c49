#pragma once
// The service's web pages the import screens link to, and how they are opened: in the system
// browser, or through the opener a test installs.
#include <QUrl>

#include <functional>

class ServicePage {
public:
    using Opener = std::function<void(const QUrl&)>;

    // The page about the SMS parser, on the service's web host over https.
    static QUrl aboutParser();
    static void open(const QUrl& page);
    // Replaces the system browser; an empty opener restores it.
    static void setOpener(Opener opener);
};

#pragma once
// A link of the application's screens that leaves the program: handed to the desktop, and when
// the system cannot open it the person is told so in an alert over the screen, with the address
// (a mail's recipient) so it can be used by hand. Nothing else changes: a screen keeps whatever
// it holds until `opened` says the link went out.
#include <QUrl>

#include <functional>

class QObject;

class ExternalLink {
public:
    // `screen`: the screen the link was followed from (none: the topmost one).
    static void open(const QUrl& url, QObject* screen, std::function<void()> opened = {});
    // What the alert names: the address of a mail, the whole link otherwise.
    static QString shownAddress(const QUrl& url);
};

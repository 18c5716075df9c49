#pragma once
// Links that leave the program (a web page, a mail to write, the application's penniweave://
// address) go to the desktop's opener, xdg-open, whose answer tells whether the system could
// open them: no program for the link, a program that did not start, or nothing to open links
// with at all, is a failure the caller tells the person of, with the reason in the interface
// language (xdg-open's status goes to the log). xdg-open waits for some programs it starts to
// end, so a link still being opened after several seconds has found its program and counts as
// opened. Without xdg-open the toolkit's own opener decides. Tests put an opener of
// their own in place.
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

class DesktopLink {
public:
    struct Answer {
        bool opened = false;
        // Why the link did not open, in the interface language; empty when it opened.
        QString reason;
    };
    using Done = std::function<void(const Answer& answer)>;
    using Opener = std::function<void(const QUrl& url, Done done)>;

    // `done` runs on the main thread once the answer is known, unless `context` is gone by then.
    static void open(const QUrl& url, QObject* context, Done done);
    // Replaces the desktop's opener; an empty one restores it.
    static void setOpener(Opener opener);

    static Answer opened() { return {true, {}}; }
    // Nothing on this system opens links of the url's kind.
    static Answer noProgramFor(const QUrl& url);
    // What xdg-open's exit status `status` means for `url`.
    static Answer fromOpenerStatus(const QUrl& url, int status);
    // xdg-open did not run to its end (it could not start, or it crashed).
    static Answer openerDidNotRun();
};

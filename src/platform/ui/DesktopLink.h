#pragma once
// Links that leave the program (a web page, a mail to write, the application's penniweave://
// address) go to the desktop's opener, xdg-open, whose answer tells whether the system could
// open them: no program for the link, or nothing to open links with at all, is a failure the
// caller tells the person of. xdg-open waits for some programs it starts to end, so a link still
// being opened after a few seconds has found its program and counts as opened. Without xdg-open
// the toolkit's own opener decides. Tests put an opener of their own in place.
#include <QUrl>

#include <functional>

class QObject;

class DesktopLink {
public:
    using Done = std::function<void(bool opened)>;
    using Opener = std::function<void(const QUrl& url, Done done)>;

    // `done` runs on the main thread once the answer is known, unless `context` is gone by then.
    static void open(const QUrl& url, QObject* context, Done done);
    // Replaces the desktop's opener; an empty one restores it.
    static void setOpener(Opener opener);
};

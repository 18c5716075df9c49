/*
 * Swaps the desktop link opener for a lambda that records each URL and answers at once; the
 * destructor clears it.
 */
#include "fakes/DesktopUrlRecorder.h"

#include "platform/ui/DesktopLink.h"

DesktopUrlRecorder::DesktopUrlRecorder()
{
    DesktopLink::setOpener([this](const QUrl& url, const DesktopLink::Done& done) {
        received.push_back(url);
        done(opens ? DesktopLink::opened() : DesktopLink::noProgramFor(url));
    });
}

DesktopUrlRecorder::~DesktopUrlRecorder()
{
    DesktopLink::setOpener({});
}

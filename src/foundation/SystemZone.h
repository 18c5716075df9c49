#pragma once
// The system's time zone, for code that makes many dates from stored times. Looking it up
// (QTimeZone::systemTimeZone()) reads the zone settings on disk every time, which costs more than
// reading a stored row; so each thread keeps the zone it looked up last and looks again once that
// is a second old, or at once when the TZ variable differs from what it was then. A change of the
// system's zone is followed within a second.
#include <QTimeZone>

class SystemZone {
public:
    static QTimeZone current();
};

#pragma once
// A date as the device's clock shows it. The dates read from the store and from the service's
// texts are made in the device's zone (looked up once for each read), so they already are; turning
// one of them into local time again would only look at the zone file once more for each date.
#include <QDateTime>

class DeviceTime {
public:
    // The date itself when it carries a zone other than UTC, local time otherwise.
    static QDateTime of(const QDateTime& date);
};

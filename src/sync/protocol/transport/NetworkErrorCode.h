#pragma once
// Qt's network errors as the URL-loading codes the rest of the application tests: an ordinary
// outage (time-out, unknown host, refused or dropped connection, no network) gets a code of
// that family, so it makes no error report.
#include <QNetworkReply>

namespace NetworkErrorCode {
constexpr int kTimedOut = -1001;
constexpr int kCancelled = -999;
constexpr int kBadURL = -1000;
constexpr int kInvalidResponse = -1001; // a reply without the expected answer element
constexpr int kCannotWriteToFile = -3003; // a large reply could not be kept (no room for its file)
constexpr int kBadServerResponse = -1011; // a reply the transport cannot take as it came

int fromReplyError(QNetworkReply::NetworkError error);
} // namespace NetworkErrorCode

/*
 * Turns a Qt network error into the application's URL-loading code by a linear search of a fixed
 * table; several Qt errors share one code.
 */
#include "sync/protocol/transport/NetworkErrorCode.h"

#include <utility>

namespace {

// Each Qt error appears once, so the order of the entries does not change the result.
constexpr std::pair<QNetworkReply::NetworkError, int> kCodes[] = {
    {QNetworkReply::TimeoutError, -1001},
    {QNetworkReply::HostNotFoundError, -1003},
    {QNetworkReply::ConnectionRefusedError, -1004},
    {QNetworkReply::RemoteHostClosedError, -1005},
    // The connection closed before the answer and the request, sent once, was not sent again.
    {QNetworkReply::ContentReSendError, -1005},
    {QNetworkReply::TemporaryNetworkFailureError, -1006},
    {QNetworkReply::UnknownNetworkError, -1008},
    {QNetworkReply::NetworkSessionFailedError, -1009},
    {QNetworkReply::BackgroundRequestNotAllowedError, -1009},
    {QNetworkReply::OperationCanceledError, NetworkErrorCode::kCancelled},
    {QNetworkReply::SslHandshakeFailedError, -1200},
    {QNetworkReply::ProtocolUnknownError, -1002},
    {QNetworkReply::TooManyRedirectsError, -1007},
    {QNetworkReply::InsecureRedirectError, -1007},
};

} // namespace

int NetworkErrorCode::fromReplyError(QNetworkReply::NetworkError error)
{
    for (const auto& [qtError, code] : kCodes) {
        if (qtError == error)
            return code;
    }
    // Every error the table does not list, NoError included, gives kBadServerResponse.
    return kBadServerResponse;
}

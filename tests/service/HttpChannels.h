#pragma once
// The service's HTTP side: the SOAP endpoint ("/soap/"), the error-report form, the receipt
// upload and the account-deletion page's form (POST "/" with their module query), the what's-new
// message and the account-deletion page, whose button posts that form when the page was asked
// for with the credential headers (GET "/" with their query), and the place icons ("/img/pl<N>.png",
// "/gif.htm?icId=<N>"). Every request is logged first; then a scripted fault for its method, if any, replaces or
// precedes the ordinary answer. SOAP faults are answered with status 500, as SOAP 1.1
// services do; an envelope that cannot be read, or that its method's schema refuses, gets a
// fault too, and the log says why.
#include "service/FaultScript.h"
#include "service/MethodDispatcher.h"
#include "service/Outbox.h"
#include "service/RequestLog.h"
#include "service/StandinData.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class HttpChannels {
public:
    HttpChannels(StandinData& data, std::mutex& dataMutex, FaultScript& faults, RequestLog& log, Outbox& outbox);

    void install(httplib::Server& server);
    // Ends scripted delays at once, so stopping never waits for them.
    void interruptDelays();
    void resumeDelays();
    // Lets one held request go, now or when the next one is held.
    void releaseHeld();
    // How many held requests have been answered (to whoever still listened).
    int heldAnswered() const { return heldAnswered_.load(); }

    struct Reply {
        int status = 200;
        QByteArray body;
        std::string contentType = "text/plain; charset=utf-8";
    };

private:
    void log(const QString& method, const httplib::Request& request, const QString& refusal);
    void refuse(const QString& method, const httplib::Request& request, httplib::Response& response,
                const QString& why);
    void serve(const QString& method, const httplib::Request& request, httplib::Response& response,
               const std::function<Reply()>& answer);
    static void send(const Reply& reply, httplib::Response& response);
    static Reply faultReply(const ScriptedFault& fault, const QString& method, const std::function<Reply()>& answer);
    Reply soap(const SoapRequest& call);
    void waitFor(int milliseconds);
    void waitUntilReleased();
    Reply receiptUpload(const httplib::Request& request);
    Reply icon(int iconId) const;
    static Reply deletionPage(const httplib::Request& request);

    StandinData& data_;
    std::mutex& dataMutex_;
    FaultScript& faults_;
    RequestLog& log_;
    MethodDispatcher dispatcher_;

    std::mutex delayMutex_;
    std::condition_variable delayEnded_;
    bool interrupted_ = false;
    int releases_ = 0; // held requests let go before they were held
    std::atomic<int> heldAnswered_{0};
};

// Routing, logging and fault serving of the service's HTTP requests.
#include "service/HttpChannels.h"

#include "service/RequestValidator.h"
#include "service/SoapEnvelopeReader.h"
#include "service/SoapReplyWriter.h"

#include <httplib.h>

#include <QJsonDocument>

#include <chrono>
#include <memory>

namespace {

// Content type of every SOAP reply, whether it is a result or a fault.
constexpr const char* kXml = "text/xml; charset=utf-8";
// The limit is 5 242 880 bytes. A file of exactly that size passes, because only a larger one is
// refused.
constexpr qint64 kMaxReceiptBytes = 5 * 1024 * 1024;
// Once every other check passes, this user's upload is answered with "demo account" instead of
// "ok".
constexpr qint64 kDemoUserId = 539;

const char kIconPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06"
    "\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xd0\xab\xbd\xf4\x1f\x00\x04\xd7"
    "\x02\x7d\x0f\x67\xfb\xdc\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// Copies by length, so zero bytes inside the text survive.
QByteArray toBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// get_param_value returns an empty string for a missing key. A request without the parameter
// therefore matches no route comparison and is answered as "unknown".
QString param(const httplib::Request& request, const char* key)
{
    return QString::fromStdString(request.get_param_value(key));
}

// Accepts the body when its first bytes equal one of the signatures. compare on a body shorter
// than a signature does not return 0, so such a body matches no signature.
bool isAllowedImage(const std::string& bytes)
{
    static const std::string kSignatures[] = {"\xff\xd8\xff", "\x89PNG", "GIF8"};
    for (const std::string& signature : kSignatures) {
        if (bytes.compare(0, signature.size(), signature) == 0)
            return true;
    }
    return false;
}

// Passed directly as the answer function to serve, and also called inside the icon lambdas.
HttpChannels::Reply notFound()
{
    return {404, "not found"};
}

} // namespace

// The dispatcher works on the same data and outbox. Each handler that reads or changes the data
// locks dataMutex first: soap, whatsNew and receiptUpload.
HttpChannels::HttpChannels(StandinData& data, std::mutex& dataMutex, FaultScript& faults, RequestLog& log,
                           Outbox& outbox)
    : data_(data)
    , dataMutex_(dataMutex)
    , faults_(faults)
    , log_(log)
    , dispatcher_(data, outbox)
{
}

void HttpChannels::install(httplib::Server& server)
{
    // The body is read here rather than by the library: a request without a Content-Type is
    // sent by the client's HTTP stack as form data, and the library refuses form bodies over
    // 8 KB (status 413) before any handler runs, which would refuse every larger upload.
    server.Post(R"(/soap/?)",
                [this](const httplib::Request& received, httplib::Response& response,
                       const httplib::ContentReader& readContent) {
                    // The received request is const, and the body is appended here, so a copy is
                    // filled in its place.
                    httplib::Request request = received;
                    // Returning true asks for the next chunk, so the whole body is read before the
                    // envelope is parsed.
                    readContent([&request](const char* data, size_t length) {
                        request.body.append(data, length);
                        return true;
                    });
                    QString error;
                    // An envelope that cannot be read leaves its own error. A readable one then
                    // goes to the validator, which also sees the User-Agent header.
                    const std::optional<SoapRequest> call = SoapEnvelopeReader::read(toBytes(request.body), &error);
                    if (call)
                        error = RequestValidator::refusal(
                                    *call, QString::fromStdString(request.get_header_value("User-Agent")))
                                    .value_or(QString());
                    // Without a readable envelope there is no method name, so the log records the
                    // request as "unreadable".
                    const QString method = call ? call->method : QStringLiteral("unreadable");
                    // A refused request goes to refuse rather than serve, so no scripted fault is
                    // taken for it.
                    if (!error.isEmpty())
                        refuse(method, request, response, error);
                    else
                        serve(method, request, response, [this, &call] { return soap(*call); });
                });
    // POST "/" picks its channel from the module and action query parameters. Any other
    // combination is logged as "unknown" and gets 404.
    server.Post("/", [this](const httplib::Request& request, httplib::Response& response) {
        const QString module = param(request, "module");
        if (module == "v2_start" && param(request, "action") == "ios_bug")
            serve("errorReport", request, response, [] { return Reply{200, "ok"}; });
        else if (module == "v2_fileLoad" && param(request, "action") == "check_submit")
            serve("receiptUpload", request, response, [this, &request] { return receiptUpload(request); });
        else if (module == "v2_tamLedgPrivateDeleteMain")
            serve("deleteConfirm", request, response, [] {
                return Reply{200, "<html><body><p>Account deleted</p></body></html>", "text/html; charset=utf-8"};
            });
        else
            serve("unknown", request, response, notFound);
    });
    server.Get("/", [this](const httplib::Request& request, httplib::Response& response) {
        if (param(request, "action") == "message") {
            serve("whatsNew", request, response, [this] {
                // The what's-new message is read under the same lock as the SOAP methods, since
                // other requests may change the data at the same time.
                std::lock_guard lock(dataMutex_);
                return Reply{200, QJsonDocument(data_.whatsNew()).toJson(QJsonDocument::Compact), "application/json"};
            });
        } else if (param(request, "module") == "v2_tamLedgPrivateDeleteMain") {
            serve("deletePage", request, response, [&request] { return deletionPage(request); });
        } else {
            serve("unknown", request, response, notFound);
        }
    });
    // toInt gives 0 when the captured digits overflow, and icon turns ids below 1 into 404. This
    // path serves ids 1 to 20 only: "/img/pl21.png" gets 404, while "/gif.htm?icId=21" gets the
    // icon.
    server.Get(R"(/img/pl(\d+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
        const int iconId = QString::fromStdString(request.matches[1]).toInt(); // 0 when out of range
        serve("icon", request, response, [this, iconId] { return iconId <= 20 ? icon(iconId) : notFound(); });
    });
    server.Get("/gif.htm", [this](const httplib::Request& request, httplib::Response& response) {
        // A missing or non-numeric icId reads as 0, which is below 21 and so gets 404.
        const int iconId = param(request, "icId").toInt();
        serve("icon", request, response, [this, iconId] { return iconId >= 21 ? icon(iconId) : notFound(); });
    });
}

// Wakes every wait in waitFor and waitUntilReleased. The flag stays set until resumeDelays, so any
// delay or hold that starts later also returns at once.
void HttpChannels::interruptDelays()
{
    std::lock_guard lock(delayMutex_);
    interrupted_ = true;
    delayEnded_.notify_all();
}

// Also forgets releases that were not yet used, so none carries over into the next run.
void HttpChannels::resumeDelays()
{
    std::lock_guard lock(delayMutex_);
    interrupted_ = false;
    releases_ = 0;
}

// Counts the release instead of only notifying. A request held after this call finds releases_
// above 0 and goes on at once, using up that release.
void HttpChannels::releaseHeld()
{
    std::lock_guard lock(delayMutex_);
    ++releases_;
    delayEnded_.notify_all();
}

void HttpChannels::log(const QString& method, const httplib::Request& request, const QString& refusal)
{
    // Header names are lowercased, so a test can look them up in one spelling. Each multipart part
    // is appended to the logged body as a "name=content" line.
    LoggedRequest logged{method, QString::fromStdString(request.target), {}, toBytes(request.body), refusal};
    for (const auto& [name, value] : request.headers)
        logged.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
    for (const auto& [name, part] : request.files)
        logged.body += toBytes(name) + '=' + toBytes(part.content) + '\n';
    log_.append(logged);
}

void HttpChannels::refuse(const QString& method, const httplib::Request& request, httplib::Response& response,
                          const QString& why)
{
    // Never replaced by a scripted fault: a malformed request must not pass unseen.
    log(method, request, why);
    // Answered as a client fault with status 500. The reason appears both in the fault and in the
    // log entry.
    send({500, SoapReplyWriter::fault("SOAP-ENV:Client", why), kXml}, response);
}

// Every request is logged before its fault is taken, so a faulted call is logged too. A dropped
// connection or a redirect returns before the hold or the delay, so it is never held or delayed.
void HttpChannels::serve(const QString& method, const httplib::Request& request, httplib::Response& response,
                         const std::function<Reply()>& answer)
{
    log(method, request, {});
    const std::optional<ScriptedFault> fault = faults_.take(method);
    if (fault && fault->kind == ScriptedFault::Kind::DroppedConnection) {
        // A content provider that fails makes the server close the connection without a body.
        response.set_content_provider(1, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (fault && fault->kind == ScriptedFault::Kind::Redirect) {
        response.status = fault->httpStatus;
        response.set_header("Location", fault->location.toStdString());
        return;
    }
    if (fault && fault->held)
        waitUntilReleased();
    if (fault && fault->kind == ScriptedFault::Kind::Delay)
        waitFor(fault->delayMs);
    // answer runs only when there is no fault or when faultReply needs the ordinary reply. A
    // scripted SOAP fault on a set method therefore leaves the data unchanged.
    send(fault ? faultReply(*fault, method, answer) : answer(), response);
    // Counted after the response is filled in. The atomic lets heldAnswered read the count from
    // another thread.
    if (fault && fault->held)
        ++heldAnswered_;
}

// An empty body is set directly. Any other body goes through a content provider, which sends it
// uncompressed as the comment below explains.
void HttpChannels::send(const Reply& reply, httplib::Response& response)
{
    response.status = reply.status;
    // Sent as it is: the library would otherwise compress with the best encoding the client
    // accepts, and brotli at its default level takes far longer than any answer it shrinks.
    if (reply.body.isEmpty()) {
        response.set_content("", reply.contentType.c_str());
        return;
    }
    // The provider runs after send returns, so it keeps its own shared copy of the body alive for
    // as long as the library needs it.
    const auto body = std::make_shared<QByteArray>(reply.body);
    response.set_content_provider(static_cast<size_t>(body->size()), reply.contentType.c_str(),
                                  [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                      return sink.write(body->constData() + offset, length);
                                  });
}

// Turns a fault into the reply to send. TruncatedBody halves the ordinary reply: a 301-byte body
// keeps 150 bytes.
HttpChannels::Reply HttpChannels::faultReply(const ScriptedFault& fault, const QString& method,
                                             const std::function<Reply()>& answer)
{
    switch (fault.kind) {
    case ScriptedFault::Kind::SoapFault:
        return {fault.httpStatus, SoapReplyWriter::fault(fault.faultCode, fault.faultString), kXml};
    case ScriptedFault::Kind::HttpStatus:
        // Sent with the default plain-text content type and the body exactly as scripted, which
        // may be empty.
        return {fault.httpStatus, fault.body};

    case ScriptedFault::Kind::TruncatedBody: {
        Reply reply = answer();
        reply.body.truncate(reply.body.size() / 2);
        return reply;
    }
    case ScriptedFault::Kind::MalformedBody:
        return {200, "<SOAP-ENV:Envelope><SOAP-ENV:Body><<this is not xml", kXml};
    case ScriptedFault::Kind::MissingResult:
        return {200, SoapReplyWriter::withoutResult(method), kXml};
    case ScriptedFault::Kind::EmptyResult:
        // A null QVariant produces the result element with nothing inside it.
        return {200, SoapReplyWriter::result(method, QVariant()), kXml};
    case ScriptedFault::Kind::Result:
        return {200, SoapReplyWriter::result(method, QString::fromUtf8(fault.body)), kXml};
    case ScriptedFault::Kind::Delay:
    case ScriptedFault::Kind::DroppedConnection:
    case ScriptedFault::Kind::Redirect:
        break; // handled before: the delay precedes the ordinary answer, the drop and the redirect have none
    }
    return answer();
}

// Needs only a non-empty value in each of the two headers; the password is not compared with any
// account.
HttpChannels::Reply HttpChannels::deletionPage(const httplib::Request& request)
{
    // Signed in by the two headers, the page offers its button: a form posted back to the same
    // address, which the log records as "deleteConfirm".
    const std::string login = request.get_header_value("x-user-login");
    if (login.empty() || request.get_header_value("x-user-password").empty())
        return {200, "<html><body><p>Account deletion: not signed in</p></body></html>", "text/html; charset=utf-8"};
    const QString page =
        QStringLiteral(
            "<html><body><p>Account deletion</p>"
            "<form method=\"post\" action=\"/?module=v2_tamLedgPrivateDeleteMain\">"
            "<input type=\"hidden\" name=\"login\" value=\"%1\">"
            "<button id=\"confirm\" type=\"submit\" style=\"width: 200px; height: 60px\">Delete my account</button>"
            "</form></body></html>")
            .arg(QString::fromStdString(login).toHtmlEscaped());
    return {200, page.toUtf8(), "text/html; charset=utf-8"};
}

// Only the dispatch runs under the data lock; the reply is written after the lock is released. A
// fault code in the outcome gives status 500.
HttpChannels::Reply HttpChannels::soap(const SoapRequest& call)
{
    SoapOutcome outcome;
    {
        std::lock_guard lock(dataMutex_);
        outcome = dispatcher_.dispatch(call);
    }
    if (outcome.faultCode)
        return {500, SoapReplyWriter::fault(*outcome.faultCode, outcome.faultString), kXml};
    return {200, SoapReplyWriter::result(call.method, outcome.result), kXml};
}

// Returns early when interruptDelays is called during the wait. If the flag is already set, it
// returns without waiting at all.
void HttpChannels::waitFor(int milliseconds)
{
    std::unique_lock lock(delayMutex_);
    delayEnded_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return interrupted_; });
}

// Waits with no time limit. An interruption ends the wait without using up a release.
void HttpChannels::waitUntilReleased()
{
    std::unique_lock lock(delayMutex_);
    delayEnded_.wait(lock, [this] { return interrupted_ || releases_ > 0; });
    if (releases_ > 0)
        --releases_;
}

// The checks run in a fixed order and every answer has status 200. A 6 MB PNG from the demo user
// gets "size invalid", not "demo account". The credentials come from the multipart parts "login"
// and "pass".
HttpChannels::Reply HttpChannels::receiptUpload(const httplib::Request& request)
{
    const QString login = QString::fromStdString(request.get_file_value("login").content);
    const QString password = QString::fromStdString(request.get_file_value("pass").content);
    qint64 userId = 0;
    {
        std::lock_guard lock(dataMutex_);
        const StandinUser* user = data_.userByEmail(login);
        if (user && user->password == password)
            userId = user->id;
    }
    if (userId == 0)
        return {200, "login failed"};
    if (!request.has_file("checkFile"))
        return {200, "no file"};
    const std::string& bytes = request.get_file_value("checkFile").content;
    if (bytes.empty())
        return {200, "zero file size"};
    if (static_cast<qint64>(bytes.size()) > kMaxReceiptBytes)
        return {200, "size invalid"};
    if (!isAllowedImage(bytes))
        return {200, "invalid image type"};
    if (userId == kDemoUserId)
        return {200, "demo account"};
    return {200, "ok"};
}

HttpChannels::Reply HttpChannels::icon(int iconId) const
{
    if (iconId < 1)
        return notFound();
    // The same PNG bytes are served for every id the routes accept. Subtracting one from sizeof
    // drops the literal's terminating NUL.
    return {200, QByteArray(kIconPng, sizeof(kIconPng) - 1), "image/png"};
}

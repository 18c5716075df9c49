#pragma once
// Faults a test asks the service to serve instead of (or before) the ordinary answer, per
// method: a SOAP fault, an HTTP status, a delay or a hold, a truncated or malformed body, a reply
// without result element, with an empty one or with a given text, a dropped connection, or a
// redirect. Methods are
// the SOAP method names, or the channel names of the web requests ("errorReport",
// "receiptUpload", "whatsNew", "icon", "deletePage", "deleteConfirm"). Thread-safe.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <mutex>
#include <optional>

struct ScriptedFault {
    enum class Kind {
        SoapFault, // faultcode + faultstring, with httpStatus (500 by default)
        HttpStatus, // httpStatus with body as given
        Delay, // waits delayMs, then answers as usual
        TruncatedBody, // the ordinary reply cut in the middle
        MalformedBody, // a body that is not XML
        MissingResult, // an envelope without the result element
        EmptyResult, // the result element present and empty
        DroppedConnection, // the connection closes before any body byte
        Redirect, // httpStatus (a 3xx) with the Location given
        Result, // the method's result holding body as its text
    };

    Kind kind = Kind::SoapFault;
    QString faultCode;
    QString faultString;
    int httpStatus = 500;
    QByteArray body;
    int delayMs = 0;
    QString location;
    // Waits, before it is served, until the test lets it go (StandinService::releaseHeld): the
    // request has reached the service and its answer is held for as long as the test needs.
    bool held = false;

    static ScriptedFault soapFault(const QString& code, const QString& message, int httpStatus = 500);
    static ScriptedFault status(int httpStatus, const QByteArray& body = {});
    static ScriptedFault delay(int milliseconds);
    static ScriptedFault redirect(int httpStatus, const QString& location);
    static ScriptedFault result(const QByteArray& text);
    static ScriptedFault of(Kind kind);
    // `then` (the ordinary answer when not given), held first.
    static ScriptedFault hold(ScriptedFault then = delay(0));
};

class FaultScript {
public:
    static constexpr int kAlways = -1;

    // Serves fault to the next `times` calls of method (kAlways: until cleared). Faults for
    // one method queue up in the order they were scripted.
    void add(const QString& method, const ScriptedFault& fault, int times = 1);
    void clear();
    // The fault for this call of method, if one is scripted; consumes one use.
    std::optional<ScriptedFault> take(const QString& method);

private:
    struct Entry {
        ScriptedFault fault;
        int remaining;
    };
    std::mutex mutex_;
    QHash<QString, QList<Entry>> entries_;
};

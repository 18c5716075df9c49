#pragma once
// What the engine does with a request of a run or a login that failed: the failure text kept
// under the per-user "errorText", whether the waiting alert goes away, which alert follows, and
// the error report for the developers. The decisions are made here from the fault code alone;
// the engine carries them out (it owns the wait alert, the delegate and the shell's alerts).
//
// Codes 1 and 4 (wrong login or password), 96 and 97 (missing or invalid server address) and
// 188 (a message of the service) keep the provider's own text and make no report; any other
// code gets a report and the generic text that says so, except an ordinary network outage,
// which is reported to nobody and whose text promises nothing. A failure of the connection (not
// a fault the service sent) adds its cause to the generic text.
#include "store/sqlite/StoreError.h"
#include "sync/protocol/RequestError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

struct SyncFailureHandling {
    enum class Alert {
        none,
        // The delegate's own wrong-login alert when it has one, else the shell's, for a manual
        // run or a login only.
        wrongLogin,
        // The service's message, for every run.
        serverError,
    };

    QString errorText;
    bool dismissWaitAlert = false;
    bool sendReport = false;
    Alert alert = Alert::none;
    // The text of the service-message alert.
    QString alertText;
};

class SyncErrorReporter {
public:
    // Codes whose text the provider already made for the user (no report).
    static bool isUserFacingCode(qint64 faultCode);
    // The URL-loading codes of an ordinary outage: time-out, unknown host, refused or dropped
    // connection, name lookup, resource unavailable, not connected.
    static bool isNetworkOutage(qint64 errorCode);

    // `manualOrLogin`: the run was asked for by the user, or is a login.
    static SyncFailureHandling handlingFor(qint64 faultCode, const std::optional<RequestError>& error,
                                           bool manualOrLogin);
    // The "errorText" of a run whose store could not be read or written: the generic text and
    // the cause. No report is made: a full disk or a busy store is nobody's to fix but the
    // person's.
    static QString failedStoreText(const StoreError& error);

    // The report of a failed request; nothing for a network outage. `resultNodeName` names the
    // request (its answer element), so the request body (and its password) never appears.
    static std::optional<QVariantMap> errorReport(const RequestError& error, const QString& resultNodeName,
                                                  const QString& login, const QDateTime& now,
                                                  const QStringList& lastActions);
    // Builds the report and stores it, emptying the last-actions ring; safe on any thread
    // (the report store and the ring have their own locks). True when a report was stored.
    static bool sendErrorMailFromProvider(const RequestError& error, const QString& resultNodeName,
                                          const QString& login);

    static QString errorDetails(const RequestError& error);
    static QString subject(qint64 code, const QDateTime& now);
};

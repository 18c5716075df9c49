#pragma once
// The table of SOAP methods the service answers, and the answers themselves over the data
// set: login, access right, revisions and change lists, the list getters (whole lists or the
// requested ids), the uploads with id answers, deletions, balances, text parsing and
// registration, which mails the new password (to the outbox). Every method but registration
// checks the client id and the credentials first (fault 4 for a wrong e-mail or password). Calls
// reach it already held to their method's schema, so every parameter a method requires is there.
// The caller serialises access to the data.
#include "service/Outbox.h"
#include "service/SoapRequest.h"
#include "service/StandinData.h"

#include <QHash>
#include <QVariant>
#include <optional>

struct SoapOutcome {
    QVariant result;
    std::optional<QString> faultCode;
    QString faultString;

    static SoapOutcome ok(const QVariant& result) { return {result, std::nullopt, {}}; }
    static SoapOutcome fault(const QString& code, const QString& message) { return {{}, code, message}; }
};

class MethodDispatcher {
public:
    MethodDispatcher(StandinData& data, Outbox& outbox);

    SoapOutcome dispatch(const SoapRequest& request);

private:
    using Handler = SoapOutcome (MethodDispatcher::*)(const SoapRequest&, const StandinUser&);

    SoapOutcome userIdByLogin(const SoapRequest&, const StandinUser& user);
    SoapOutcome rightAccess(const SoapRequest&, const StandinUser& user);
    SoapOutcome currentRevision(const SoapRequest&, const StandinUser& user);
    SoapOutcome changeList(const SoapRequest& request, const StandinUser& user);
    SoapOutcome objectList(const SoapRequest& request, const StandinUser& user);
    SoapOutcome recordList(const SoapRequest& request, const StandinUser& user);
    SoapOutcome upload(const SoapRequest& request, const StandinUser& user);
    SoapOutcome deleteObject(const SoapRequest& request, const StandinUser& user);
    SoapOutcome balance(const SoapRequest& request, const StandinUser& user);
    SoapOutcome parseTextData(const SoapRequest& request, const StandinUser& user);
    SoapOutcome registerUser(const SoapRequest& request);

    // The family objects of kind, limited to ids when the request names some.
    std::vector<const StandinObject*> wanted(const SoapRequest& request, const StandinUser& user,
                                             ObjectKind kind) const;

    StandinData& data_;
    Outbox& outbox_;
    QHash<QString, Handler> handlers_;
    QHash<QString, ObjectKind> kinds_; // the kind each list getter or upload works on
};

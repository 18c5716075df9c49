// Answers of the SOAP methods.
#include "service/MethodDispatcher.h"

#include "service/ObjectUploads.h"
#include "service/TextDataParser.h"

#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

namespace {

// Any other api id gets fault "93", including on registration.
const QStringList kClientIds = {"vqm_cli", "vqm_tabl_cli"};

// Copies each field as a string entry under the same key.
QVariantMap toVariant(const FieldMap& fields)
{
    QVariantMap map;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// Returns -1 when the parameter is missing or not a number. " 12 " reads as 12, and "" gives -1.
qint64 paramId(const SoapRequest& request, const QString& name)
{
    bool ok = false;
    const qint64 value = request.text(name).trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

// The named methods are registered first. Every method in kinds_ then gets a handler too: names
// starting with "set" go to upload and the rest to objectList, and both look up their kind by the
// method name.
MethodDispatcher::MethodDispatcher(StandinData& data, Outbox& outbox)
    : data_(data)
    , outbox_(outbox)
{
    handlers_ = {
        {"getUserIdByLogin", &MethodDispatcher::userIdByLogin},
        {"getRightAccess", &MethodDispatcher::rightAccess},
        {"getCurrentRevision", &MethodDispatcher::currentRevision},
        {"getChangeList", &MethodDispatcher::changeList},
        {"getRecordList", &MethodDispatcher::recordList},
        {"deleteObject", &MethodDispatcher::deleteObject},
        {"getBalance", &MethodDispatcher::balance},
        {"parseTextData", &MethodDispatcher::parseTextData},
    };
    kinds_ = {
        {"getCategoryList", ObjectKind::Category}, {"getSourceList", ObjectKind::Source},
        {"getPlaceList", ObjectKind::Place},       {"getCurrencyList", ObjectKind::Currency},
        {"getTagList", ObjectKind::Tag},           {"getAccumList", ObjectKind::Accum},
        {"getOrderList", ObjectKind::Order},       {"setPlaceList", ObjectKind::Place},
        {"setCurrencyList", ObjectKind::Currency}, {"setAccumList", ObjectKind::Accum},
        {"setRecordList", ObjectKind::Record},
    };
    for (auto it = kinds_.begin(); it != kinds_.end(); ++it)
        handlers_.insert(it.key(),
                         it.key().startsWith("set") ? &MethodDispatcher::upload : &MethodDispatcher::objectList);
}

// The method is checked before the client id, so an unknown method from an unknown client gets
// "Unknown method". Registration passes the client check but skips the credentials.
SoapOutcome MethodDispatcher::dispatch(const SoapRequest& request)
{
    const auto handler = handlers_.find(request.method);
    const bool registration = request.method == "userRegister"; // the one call without credentials
    if (handler == handlers_.end() && !registration)
        return SoapOutcome::fault("SOAP-ENV:Client", QStringLiteral("Unknown method %1").arg(request.method));
    if (!kClientIds.contains(request.apiId()))
        return SoapOutcome::fault("93", "Unknown client");
    if (registration)
        return registerUser(request);
    const StandinUser* user = data_.userByEmail(request.login());
    if (!user || user->password != request.password())
        return SoapOutcome::fault("4", "Invalid login or password");
    // Calls the registered member function on this dispatcher, passing the authenticated user.
    return (this->*handler.value())(request, *user);
}

SoapOutcome MethodDispatcher::userIdByLogin(const SoapRequest&, const StandinUser& user)
{
    return SoapOutcome::ok(ObjectKinds::identString(user.id));
}

SoapOutcome MethodDispatcher::rightAccess(const SoapRequest&, const StandinUser& user)
{
    return SoapOutcome::ok(user.restricted ? "1" : "0");
}

SoapOutcome MethodDispatcher::currentRevision(const SoapRequest&, const StandinUser& user)
{
    return SoapOutcome::ok(QString::number(data_.revision(user.familyId)));
}

// A missing or non-numeric revision parses as 0. Kinds and actions go out as their enum numbers.
SoapOutcome MethodDispatcher::changeList(const SoapRequest& request, const StandinUser& user)
{
    QVariantList changes;
    for (const ChangeEntry& change :
         data_.changesSince(user.familyId, request.text("revision").trimmed().toLongLong())) {
        changes.append(QVariantMap{{"object_id", QString::number(change.objectId)},
                                   {"object_type_id", QString::number(static_cast<int>(change.kind))},
                                   {"action_id", QString::number(static_cast<int>(change.action))}});
    }
    return SoapOutcome::ok(changes);
}

// Without an id list, every object of the kind in the user's family is returned. With one, only
// the listed ids are kept, and listed ids outside the family simply do not appear.
std::vector<const StandinObject*> MethodDispatcher::wanted(const SoapRequest& request, const StandinUser& user,
                                                           ObjectKind kind) const
{
    std::vector<const StandinObject*> objects = data_.objects(user.familyId, kind);
    if (const auto ids = request.idList()) {
        std::erase_if(objects, [&ids](const StandinObject* object) { return !ids->contains(object->id); });
    }
    return objects;
}

SoapOutcome MethodDispatcher::objectList(const SoapRequest& request, const StandinUser& user)
{
    QVariantList list;
    for (const StandinObject* object : wanted(request, user, kinds_.value(request.method)))
        list.append(toVariant(data_.dictionary(*object)));
    return SoapOutcome::ok(list);
}

SoapOutcome MethodDispatcher::recordList(const SoapRequest& request, const StandinUser& user)
{
    QVariantMap records; // keyed by record id: the application reads the values only
    for (const StandinObject* record : wanted(request, user, ObjectKind::Record))
        records.insert(QString::number(record->id), toVariant(data_.dictionary(*record)));
    return SoapOutcome::ok(records);
}

SoapOutcome MethodDispatcher::upload(const SoapRequest& request, const StandinUser& user)
{
    const SoapNode* list = request.param("list");
    ObjectUploads uploads(data_, user.familyId, user.id);
    // Answers with whatever ObjectUploads::apply returns for the kind named by the method.
    return SoapOutcome::ok(uploads.apply(kinds_.value(request.method), list->toListOfMaps()));
}

SoapOutcome MethodDispatcher::deleteObject(const SoapRequest& request, const StandinUser& user)
{
    const auto kind = ObjectKinds::fromDeleteWord(request.text("type").trimmed());
    // The type word is checked first; an unknown word gets fault "95" whatever the id is.
    if (!kind)
        return SoapOutcome::fault("95", QStringLiteral("Unknown object type %1").arg(request.text("type")));
    const StandinObject* object = data_.object(paramId(request, "id"));
    // A missing id or an object of another family gets "0", not a fault.
    if (!object || object->familyId != user.familyId)
        return SoapOutcome::ok("0"); // already gone: the deletion is done either way
    if (object->kind != *kind)
        return SoapOutcome::fault("95",
                                  QStringLiteral("Object %1 is not a %2").arg(object->id).arg(request.text("type")));
    // A transfer or an exchange goes as a whole: the application names one of its records.
    const qint64 partner =
        object->fields.value("server_move_id", object->fields.value("server_change_id")).toLongLong();
    data_.removeObject(object->id);
    const StandinObject* other = data_.object(partner);
    // The partner is removed only when it is a record of the same family.
    if (other && other->familyId == user.familyId && other->kind == ObjectKind::Record)
        data_.removeObject(partner);
    return SoapOutcome::ok("1");
}

SoapOutcome MethodDispatcher::balance(const SoapRequest& request, const StandinUser& user)
{
    const SoapNode* params = request.param("params");
    // restDate is compared as text with the first 10 characters of operation_date, which works
    // because both put the year first. A record dated later than restDate is left out, and with no
    // restDate every record counts.
    const QString restDate = params ? params->toMap().value("restDate").trimmed() : QString();
    QMap<QPair<qint64, qint64>, qint64> sums; // (place, currency) -> cents
    for (const StandinObject* record : data_.objects(user.familyId, ObjectKind::Record)) {
        if (!restDate.isEmpty() && record->fields.value("operation_date").left(10) > restDate)
            continue;
        const StandinObject* place = data_.object(record->fields.value("place_id").toLongLong());
        // Records on a missing place, on an object that is not a place, or on a place with
        // is_hidden "t" are skipped.
        if (!place || place->kind != ObjectKind::Place || place->fields.value("is_hidden") == "t")
            continue;
        // A transfer of 150000000 rouble cents from card to cash adds -150000000 to (card, rouble)
        // and +150000000 to (cash, rouble).
        sums[{place->id, record->fields.value("currency_id").toLongLong()}] += record->fields.value("sum").toLongLong();
    }
    QVariantList balances;
    // The QMap orders the results by place id and then currency id, and pairs that sum to 0 are
    // left out.
    for (auto it = sums.begin(); it != sums.end(); ++it) {
        if (it.value() == 0)
            continue;
        balances.append(QVariantMap{{"place_id", QString::number(it.key().first)},
                                    {"currency_id", QString::number(it.key().second)},
                                    {"sum", QString::number(it.value())}});
    }
    return SoapOutcome::ok(balances);
}

// The default ids are read with paramId, so a missing default is -1. Each text gets its own
// parser, and the answers come back in the order of the texts.
SoapOutcome MethodDispatcher::parseTextData(const SoapRequest& request, const StandinUser& user)
{
    const SoapNode* list = request.param("list");
    const ParseDefaults defaults{paramId(request, "defPlaceFromId"), paramId(request, "defCatId"),
                                 paramId(request, "defSrcId"), paramId(request, "defPlaceToId")};
    QVariantList answers;
    for (const QString& text : list->toStrings()) {
        ParsedText parsed = TextDataParser(data_, user, defaults).parse(text);
        // A receipt record found in a text is added to the family right away, before the next text
        // is parsed.
        if (parsed.receiptRecord)
            data_.addObject(user.familyId, ObjectKind::Record, *parsed.receiptRecord);
        answers.append(parsed.answer);
    }
    return SoapOutcome::ok(answers);
}

SoapOutcome MethodDispatcher::registerUser(const SoapRequest& request)
{
    static const QRegularExpression emailPattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString email = request.login().trimmed();
    if (!emailPattern.match(email).hasMatch())
        return SoapOutcome::ok("-3");
    if (data_.userByEmail(email))
        return SoapOutcome::ok("-1");
    const QString password = StandinData::newPassword();
    if (data_.createAccount(email, password, request.text("name")) == 0)
        return SoapOutcome::ok("-4");
    // The application tells the person the password was mailed, and does not show it.
    outbox_.send({email, QStringLiteral("Ledgerwick: your password"), password});
    return SoapOutcome::ok(password);
}

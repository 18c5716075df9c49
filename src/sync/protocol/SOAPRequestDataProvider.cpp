/*
 * Carries out one SOAP request of a chosen kind and turns its reply into parsed data or an error.
 * A request method picks the kind, from which setRequestKind takes the result element name and
 * progress title, and sets the request built by RequestBuilder; startConnection then clears the
 * previous run's state. processData folds the answer from the parser's events, sends faults to
 * readFault, unusable replies to failAsUnreadable and results to acceptAnswer for checking. Record
 * lists are streamed instead, and recordTaking_ decides whether they are folded later for a taker,
 * kept aside in a spill, or collected into one answer.
 */
#include "sync/protocol/SOAPRequestDataProvider.h"

#include "platform/Localization.h"
#include "sync/protocol/ServiceFaultCode.h"
#include "sync/protocol/records/LeadingInteger.h"
#include "sync/protocol/records/RecordListWorker.h"
#include "sync/protocol/records/ReplyValidator.h"
#include "sync/protocol/transport/NetworkErrorCode.h"
#include "sync/protocol/xml/ReplyEnvelope.h"
#include "sync/protocol/xml/XmlAnswerFold.h"

namespace {

// One row of kKinds: the kind, the SOAP method name that the result element name is made from, and
// the untranslated progress title.
struct KindEntry {
    SOAPRequestDataProvider::RequestKind kind;
    const char* method;
    const char* title;
};

// Each kind name appears once. Looked up by setRequestKind; a kind without a row leaves the
// previous result name and title in place.
constexpr KindEntry kKinds[] = {
    {SOAPRequestDataProvider::GetCurrentRevision, "getCurrentRevision", "Get server current revision"},
    {SOAPRequestDataProvider::GetUserIdByLogin, "getUserIdByLogin", "Get user identificator"},
    {SOAPRequestDataProvider::GetRightAccess, "getRightAccess", "Get user right access"},
    {SOAPRequestDataProvider::GetChangeList, "getChangeList", "Get server changes list"},
    {SOAPRequestDataProvider::GetRecordList, "getRecordList", "Get user records list"},
    {SOAPRequestDataProvider::GetCategoryList, "getCategoryList", "Get user categorys list"},
    {SOAPRequestDataProvider::GetSourceList, "getSourceList", "Get user sources list"},
    {SOAPRequestDataProvider::GetPlaceList, "getPlaceList", "Get user place list"},
    {SOAPRequestDataProvider::GetCurrencyList, "getCurrencyList", "Get user currencies list"},
    {SOAPRequestDataProvider::GetTagList, "getTagList", "Get user tags list"},
    {SOAPRequestDataProvider::GetAccumList, "getAccumList", "Get user accums list"},
    {SOAPRequestDataProvider::GetOrderList, "getOrderList", "Get user orders list"},
    {SOAPRequestDataProvider::SetPlaceList, "setPlaceList", "Set user place list"},
    {SOAPRequestDataProvider::SetAccumList, "setAccumList", "Set user accums list"},
    {SOAPRequestDataProvider::SetCurrencyList, "setCurrencyList", "Set user currencies list"},
    {SOAPRequestDataProvider::SetRecordList, "setRecordList", "Set user records list"},
    {SOAPRequestDataProvider::DeleteObject, "deleteObject", "Delete user object"},
    {SOAPRequestDataProvider::GetBalance, "getBalance", "Get balance"},
    {SOAPRequestDataProvider::ParseTextData, "parseTextData", "Parse SMS text"},
};

// Key under which readFault stores the shown text among the fault's details.
const QString kLocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");

// Why a reply that is no usable answer failed: an answer of the service too large to be read is
// told as such; any other is not the service's answer at all.
ReplyProblem problemOf(ReplyEnvelope::Content content)
{
    return content == ReplyEnvelope::Content::Oversized ? ReplyProblem::oversized() : ReplyProblem{};
}

} // namespace

SOAPRequestDataProvider::SOAPRequestDataProvider(DataProviderDelegate* delegate, DispatchQueue* completionQueue)
    : DataProvider(delegate, completionQueue)
{
    // Apache map items fold by their key and value children; the SOAP-ENV prefix is bound so that
    // readFault can find SOAP-ENV:Fault.
    xmlParser_.setMappingKeyNameValueName(QStringLiteral("key"), QStringLiteral("value"));
    xmlParser_.registerNameSpaceUri(QStringLiteral("SOAP-ENV"),
                                    QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
    xmlParser_.setFreeMemoryUpLimit(0);
}

void SOAPRequestDataProvider::setRequestKind(RequestKind kind, const UrlRequest& request)
{
    // The loop does not break, but as each kind has one row, at most one entry matches.
    for (const KindEntry& entry : kKinds) {
        if (entry.kind == kind) {
            currentRequestKind_ = kind;
            // Example: GetChangeList gives getChangeListReturn, the element processData reads the
            // answer from.
            resultNodeName_ = QLatin1String(entry.method) + QLatin1String("Return");
            connectionProgressTitle_ = Localized(QLatin1String(entry.title));
        }
    }
    // The request is set even for a kind without a row.
    setRequest(request);
}

void SOAPRequestDataProvider::requestGetCurrentRevision()
{
    setRequestKind(GetCurrentRevision, RequestBuilder::getCurrentRevision());
}
void SOAPRequestDataProvider::requestGetRightAccess()
{
    setRequestKind(GetRightAccess, RequestBuilder::getUserRightAccess());
}
void SOAPRequestDataProvider::requestGetChangeList(const QString& revision)
{
    setRequestKind(GetChangeList, RequestBuilder::getChangeList(revision));
}
void SOAPRequestDataProvider::requestGetRecordList(const IdList& ids)
{
    // Its records are pruned one by one (acceptAnswer), so that one folding to nothing is seen.
    xmlParser_.setIsAdmitEmptyNodes(true);
    setRequestKind(GetRecordList, RequestBuilder::getRecordList(ids));
}
void SOAPRequestDataProvider::requestGetCategoryList(const IdList& ids)
{
    setRequestKind(GetCategoryList, RequestBuilder::getCategoryList(ids));
}
void SOAPRequestDataProvider::requestGetSourceList(const IdList& ids)
{
    setRequestKind(GetSourceList, RequestBuilder::getSourceList(ids));
}
void SOAPRequestDataProvider::requestGetPlaceList(const IdList& ids)
{
    setRequestKind(GetPlaceList, RequestBuilder::getPlaceList(ids));
}
void SOAPRequestDataProvider::requestGetCurrencyList(const IdList& ids)
{
    setRequestKind(GetCurrencyList, RequestBuilder::getCurrencyList(ids));
}
void SOAPRequestDataProvider::requestGetTagList(const IdList& ids)
{
    setRequestKind(GetTagList, RequestBuilder::getTagList(ids));
}
void SOAPRequestDataProvider::requestGetAccumList(const IdList& ids)
{
    setRequestKind(GetAccumList, RequestBuilder::getAccumList(ids));
}
void SOAPRequestDataProvider::requestGetOrderList(const IdList& ids)
{
    setRequestKind(GetOrderList, RequestBuilder::getOrderList(ids));
}
void SOAPRequestDataProvider::requestSetPlaceList(const QList<SoapMap>& maps)
{
    setRequestKind(SetPlaceList, RequestBuilder::setPlaceList(maps));
}
void SOAPRequestDataProvider::requestSetAccumList(const QList<SoapMap>& maps)
{
    setRequestKind(SetAccumList, RequestBuilder::setAccumList(maps));
}
void SOAPRequestDataProvider::requestSetCurrencyList(const QList<SoapMap>& maps)
{
    setRequestKind(SetCurrencyList, RequestBuilder::setCurrencyList(maps));
}
void SOAPRequestDataProvider::requestSetRecordList(const QList<SoapMap>& maps)
{
    // Goes through requestMadeSetRecordList, so a request built beforehand takes the same path.
    requestMadeSetRecordList(RequestBuilder::setRecordList(maps));
}
void SOAPRequestDataProvider::requestMadeSetRecordList(const UrlRequest& request)
{
    setRequestKind(SetRecordList, request);
}
void SOAPRequestDataProvider::requestGetBalance()
{
    setRequestKind(GetBalance, RequestBuilder::getBalance());
}

bool SOAPRequestDataProvider::startConnection()
{
    // A record list long enough to be streamed is streamed from a file, so it is never held.
    overConnection().setBodyFileAbove(currentRequestKind_ == GetRecordList ? std::optional(streamingThreshold_)
                                                                           : std::nullopt);
    // Clears what a previous run left, so readStreamedRecords and the fault fields reflect only
    // this run.
    streamedRecords_.reset();
    recordsToFold_ = false;
    SOAPErrorCode_ = 0;
    SOAPErrorDescription_.clear();
    return DataProvider::startConnection();
}

std::optional<QString> SOAPRequestDataProvider::errorDescriptionByCode(qint64 code)
{
    // The specific codes are tested before the range test, so they keep their own text; nullopt
    // lets readFault fall back to the faultstring.
    if (ServiceFaultCode::isWrongLogin(code))
        return Localized(QStringLiteral("InvalidLoginPassword"));
    if (code == ServiceFaultCode::invalidServerAddress)
        return Localized(QStringLiteral("Invalid URL"));
    if (code == ServiceFaultCode::missingServerAddress)
        return Localized(QStringLiteral("No URL"));
    if (code <= ServiceFaultCode::lastGenericText)
        return Localized(QStringLiteral("Synchronization failed. Error report being sent to developers."));
    return std::nullopt;
}

void SOAPRequestDataProvider::readFault(XmlDocument& reply, int httpStatus)
{
    xmlParser_.setFreeMemoryUpLimit(0);
    const std::optional<QVariant> fault = xmlParser_.parseXmlNodeName(reply, QStringLiteral("SOAP-ENV:Fault"));
    setSuccess(false);
    // A reply without a fault element gives empty details, hence an empty faultstring.
    QVariantMap details = fault.value_or(QVariant()).toMap();
    SOAPErrorCode_ = leadingInteger(details.value(QStringLiteral("faultcode")).toString());
    SOAPErrorDescription_ = details.value(QStringLiteral("faultstring")).toString();
    const QString text = errorDescriptionByCode(SOAPErrorCode_).value_or(SOAPErrorDescription_);
    // An empty text is not stored, so the description key is absent rather than empty.
    if (!text.isEmpty())
        details.insert(kLocalizedDescriptionKey, text);
    // A fault without a numeric code that came with an HTTP error status keeps that status.
    const qint64 code = SOAPErrorCode_ == 0 && httpStatus != 0 ? httpStatus : SOAPErrorCode_;
    // Example: code 0 on a reply with status 500 gives 500; a nonzero code is kept whatever the
    // status.
    setError(errorWithCode(code, text, details));
}

void SOAPRequestDataProvider::failAsUnreadable(const ReplyProblem& problem)
{
    setSuccess(false);
    QVariantMap details;
    // Every unusable answer gets the same code and shown text; only these details differ. Example:
    // result node getTagListReturn and problem text t give the reason "getTagListReturn: t".
    if (!problem.text.isEmpty())
        details.insert(RequestErrorKey::failureReason, QStringLiteral("%1: %2").arg(resultNodeName_, problem.text));
    if (!problem.field.isEmpty())
        details.insert(RequestErrorKey::unreadableField, problem.field);
    setError(errorWithCode(NetworkErrorCode::kInvalidResponse,
                           Localized(QStringLiteral("Invalid response data format")), details));
}

void SOAPRequestDataProvider::processData()
{
    // When the request has already failed, its error stands and the body is not read.
    if (!success())
        return;
    // The engine's record lists, of any length, are read as a stream: its records go on in batches
    // without a tree of the reply and a folded copy of it.
    if (currentRequestKind_ == GetRecordList &&
        (recordTaking_ != RecordTaking::Collected || body().size() > streamingThreshold_)) {
        // Reached when a taker reads the records or the body is over the threshold; a collected
        // short body goes on to the general fold below.
        processStreamedRecords();
        return;
    }
    // Read once, the answer folded from the parser's events; a fault is read again as a tree.
    XmlAnswerFold::Answer answer = XmlAnswerFold::read(body(), resultNodeName_, xmlParser_);
    if (answer.content == ReplyEnvelope::Content::Fault) {
        readStreamedFault();
        return;
    }
    // Without a result name, as when no kind was set, the answer is not read and the request keeps
    // its success with no parsed data.
    if (resultNodeName_.isEmpty())
        return;
    if (answer.content != ReplyEnvelope::Content::Result) {
        failAsUnreadable(problemOf(answer.content));
        return;
    }
    acceptAnswer(std::move(answer.value));
}

void SOAPRequestDataProvider::acceptAnswer(std::optional<QVariant> answer)
{
    // An absent value fails with no details; a present but null one goes on to the check.
    if (!answer) {
        failAsUnreadable({});
        return;
    }
    // A record that folds to nothing stays, empty, for the check to refuse: a record without an
    // id, which would otherwise be lost for good once the revision moves past it.
    if (currentRequestKind_ == GetRecordList)
        XmlFolding::pruneNullsInItems(*answer);
    // ReplyValidator judges the answer by kind; the problem it names, text and field, becomes the
    // failure's details.
    if (const std::optional<ReplyProblem> problem = ReplyValidator::problemIn(currentRequestKind_, *answer)) {
        failAsUnreadable(*problem);
        return;
    }
    setParsedData(*answer); // a null answer leaves no parsed data and still succeeds
}

RecordListStream SOAPRequestDataProvider::recordListStream() const
{
    // Made afresh for each use from the result name, the kind and the parser's folding settings.
    return RecordListStream(resultNodeName_, currentRequestKind_, xmlParser_.folding());
}

void SOAPRequestDataProvider::processStreamedRecords()
{
    switch (recordTaking_) {
    case RecordTaking::FoldedWhenRead:
        recordsToFold_ = true; // checked when the taker reads them
        return;
    case RecordTaking::KeptAside: {
        // The checked records are kept for the taker, so the reply is read this once.
        auto spill = std::make_unique<RecordSpill>();
        const RecordListStream::Verdict verdict =
            recordListStream().read(body(), [&](RecordListStream::Batch& batch) { return spill->append(batch); });
        // Only a complete read whose spill also finishes is kept; otherwise the spill is dropped
        // and the verdict decides, which may collect the whole answer instead.
        if (verdict.outcome == RecordListStream::Outcome::Read && spill->finish()) {
            streamedRecords_ = std::move(spill);
            return;
        }
        acceptStreamedVerdict(verdict);
        return;
    }
    case RecordTaking::Collected:
        // The records are taken as one answer and go through the same checks as any other.
        collectStreamedAnswer();
        return;
    }
}

void SOAPRequestDataProvider::acceptStreamedVerdict(const RecordListStream::Verdict& verdict)
{
    // Unfit carries the stream's own problem and Unreadable none; the remaining outcomes fall back
    // to collecting one answer from the body.
    switch (verdict.outcome) {
    case RecordListStream::Outcome::Unfit:
        failAsUnreadable(verdict.problem);
        return;
    case RecordListStream::Outcome::Unreadable:
        failAsUnreadable({});
        return;
    case RecordListStream::Outcome::Fault:
        readStreamedFault();
        return;
    case RecordListStream::Outcome::Read: // read, but the records could not all be kept
    case RecordListStream::Outcome::Unusual:
    case RecordListStream::Outcome::Stopped: // the records could not be kept
        collectStreamedAnswer(); // as the tree reading folds it
        return;
    }
}

void SOAPRequestDataProvider::collectStreamedAnswer()
{
    // A fault is read again as a tree and any other non-result fails as unreadable, as in
    // processData.
    RecordListStream::Collected collected = recordListStream().collect(body(), xmlParser_);
    if (collected.content == ReplyEnvelope::Content::Fault)
        readStreamedFault();
    else if (collected.content != ReplyEnvelope::Content::Result)
        failAsUnreadable(problemOf(collected.content));
    else
        acceptAnswer(std::move(collected.answer));
}

// Status 0 is passed, so a fault without a numeric code keeps code 0; a reply that is not XML
// fails with no details.
void SOAPRequestDataProvider::readStreamedFault()
{
    // A fault is short: it is read as a tree, like every other fault.
    if (std::optional<XmlDocument> reply = XmlDocument::read(receivedData()))
        readFault(*reply, 0);
    else
        failAsUnreadable({});
}

// Serves a taker from the records kept aside, or reads and folds the body now when processData
// deferred it; otherwise it returns true only when the whole reply was read.
bool SOAPRequestDataProvider::readStreamedRecords(const RecordListStream::Take& take)
{
    if (streamedRecords_)
        return streamedRecords_->read(take);
    // Nothing was deferred for this run, or an earlier call has already settled its failure.
    if (!recordsToFold_)
        return false;
    const RecordListStream::Verdict verdict = RecordListWorker::read(recordListStream(), body(), take);
    if (verdict.outcome == RecordListStream::Outcome::Read)
        return true;
    if (verdict.outcome == RecordListStream::Outcome::Stopped)
        return false; // the taker could not go on: nothing is known against the reply
    // Cleared before the verdict is applied, so a later call neither reads the reply again nor
    // reports a second failure.
    recordsToFold_ = false;
    acceptStreamedVerdict(verdict);
    return false;
}

// For an error status, a reply that is a SOAP fault is reported as that fault, with the HTTP
// status as fallback code; anything else gets the base handling.
void SOAPRequestDataProvider::responseErrorParsing()
{
    std::optional<XmlDocument> reply = XmlDocument::read(receivedData());
    if (reply && ReplyEnvelope::contentOf(*reply, resultNodeName_) == ReplyEnvelope::Content::Fault)
        readFault(*reply, responseStatusCode());
    else
        DataProvider::responseErrorParsing();
}

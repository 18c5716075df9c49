#pragma once
// The provider of one call of the service. A request operation sets the request kind, the
// name of the answer element and the progress title, and asks RequestBuilder for the request.
// When the reply arrives a SOAP fault is read into SOAPErrorCode and a user text; otherwise the
// answer element is parsed into parsedData, which is kept only when every field fits
// (ReplyValidator). The answer is folded from the push parser's events as the reply is read
// (XmlAnswerFold), without a tree; a fault, and an answer of a shape the events leave to the
// tree, are read again as a tree. A reply of any other shape than ReplyEnvelope's is unreadable.
// A reply with a status outside 200-299 whose body holds a SOAP fault is read as that fault
// (SOAP 1.1 services send faults with status 500).
//
// A record list reply longer than the streaming threshold, or of any length for a taker of records
// in batches (the engine), is read with the streaming reader (RecordListStream) instead of as a
// tree, with the same outcome; the threshold alone decides whether the reply waits in a file or in
// memory. Its answer is then collected into parsedData as usual, or handed to the taker of
// records in batches with readStreamedRecords, so that it is never held whole and the reply is
// read once: checked on arrival and its records kept aside (RecordSpill) until the taker reads
// them, or folded and checked only while the taker reads them (RecordListWorker), which then
// learns the verdict at the end of its reading.
#include "sync/protocol/DataProvider.h"
#include "sync/protocol/RequestBuilder.h"
#include "sync/protocol/records/RecordListStream.h"
#include "sync/protocol/records/RecordSpill.h"
#include "sync/protocol/xml/XMLParsing.h"

#include <memory>
#include <optional>

class SOAPRequestDataProvider : public DataProvider {
public:
    enum RequestKind : qint32 {
        GetCurrentRevision = 3,
        GetUserIdByLogin = 6,
        GetRightAccess = 7,
        GetChangeList = 9,
        GetRecordList = 10,
        GetCategoryList = 11,
        GetSourceList = 12,
        GetPlaceList = 13,
        GetCurrencyList = 14,
        GetTagList = 15,
        GetAccumList = 16,
        GetOrderList = 17,
        SetPlaceList = 18,
        SetAccumList = 19,
        SetCurrencyList = 20,
        SetRecordList = 21,
        DeleteObject = 22,
        GetBalance = 23,
        ParseTextData = 24,
    };

    SOAPRequestDataProvider(DataProviderDelegate* delegate, DispatchQueue* completionQueue);

    void requestGetCurrentRevision();
    void requestGetRightAccess();
    void requestGetChangeList(const QString& revision);
    void requestGetRecordList(const IdList& ids);
    void requestGetCategoryList(const IdList& ids);
    void requestGetSourceList(const IdList& ids);
    void requestGetPlaceList(const IdList& ids);
    void requestGetCurrencyList(const IdList& ids);
    void requestGetTagList(const IdList& ids);
    void requestGetAccumList(const IdList& ids);
    void requestGetOrderList(const IdList& ids);
    void requestSetPlaceList(const QList<SoapMap>& maps);
    void requestSetAccumList(const QList<SoapMap>& maps);
    void requestSetCurrencyList(const QList<SoapMap>& maps);
    void requestSetRecordList(const QList<SoapMap>& maps);
    // The same, with its request made already (RequestBuilder::setRecordList).
    void requestMadeSetRecordList(const UrlRequest& request);
    void requestGetBalance();

    // Clears the fault of the previous exchange, then starts.
    bool startConnection() override;

    qint32 currentRequestKind() const { return currentRequestKind_; }
    const QString& connectionProgressTitle() const { return connectionProgressTitle_; }
    const QString& resultNodeName() const { return resultNodeName_; }
    qint64 SOAPErrorCode() const { return SOAPErrorCode_; }
    const QString& SOAPErrorDescription() const { return SOAPErrorDescription_; }
    XMLParsing& xmlParser() { return xmlParser_; }

    // Record list replies longer than this many bytes are streamed; 0 streams every one.
    static constexpr qsizetype defaultStreamingThreshold = 4 * 1024 * 1024;
    void setStreamingThreshold(qsizetype bytes) { streamingThreshold_ = bytes; }
    // How a streamed record list reaches its taker.
    enum class RecordTaking {
        Collected, // into parsedData, like any answer
        KeptAside, // checked on arrival, its records kept aside and read as often as asked
        FoldedWhenRead, // checked and folded only while they are read, on a thread of their own
    };
    void setRecordTaking(RecordTaking taking) { recordTaking_ = taking; }
    // The answer's records are read with readStreamedRecords.
    bool hasStreamedRecords() const { return streamedRecords_ != nullptr || recordsToFold_; }
    // Hands the checked records to `take` in batches, on the calling thread; true when every
    // record was handed on. A taker keeps its writes until then. Records left to be folded are
    // folded now: a reply that turns out bad fails the provider as it would have failed on
    // arrival, and one of an unusual shape is collected into parsedData; either way there are
    // no streamed records any more.
    bool readStreamedRecords(const RecordListStream::Take& take);

    // The user text of a fault code; none where the fault string of the reply is to be used.
    static std::optional<QString> errorDescriptionByCode(qint64 code);

protected:
    // Sets kind, answer element (method + "Return"), title and request together.
    void setRequestKind(RequestKind kind, const UrlRequest& request);
    void processData() override;
    void responseErrorParsing() override;
    QVariant deliveredData() const override { return parsedData(); }

private:
    // The reply's fault becomes the provider's error.
    void readFault(XmlDocument& reply, int httpStatus);
    // The reply is not of the one readable shape (no problem), or its answer does not fit: the
    // problem goes into the error's details, for the report and the words the user is told.
    void failAsUnreadable(const ReplyProblem& problem);
    void processStreamedRecords();
    // A streamed reply's verdict other than Read: the provider fails, or the answer is collected.
    void acceptStreamedVerdict(const RecordListStream::Verdict& verdict);
    void collectStreamedAnswer();
    void readStreamedFault();
    // The folded answer of a readable reply: kept when every field fits.
    void acceptAnswer(std::optional<QVariant> answer);
    RecordListStream recordListStream() const;

    qint32 currentRequestKind_ = 0;
    XMLParsing xmlParser_;
    QString connectionProgressTitle_;
    QString resultNodeName_;
    qint64 SOAPErrorCode_ = 0;
    QString SOAPErrorDescription_;
    qsizetype streamingThreshold_ = defaultStreamingThreshold;
    RecordTaking recordTaking_ = RecordTaking::Collected;
    std::unique_ptr<RecordSpill> streamedRecords_;
    bool recordsToFold_ = false;
};

// Replies of about 10 MB whose one text value comes in one-byte pieces, split by comments, by
// processing instructions, by CDATA sections and by entity references, each read every way a
// provider reads an answer (folded from the parser's events; collected by the record lists'
// streaming reading, as it collects an answer of an unusual shape), next to a reply of the same
// size holding its value in one piece, read the same ways as often. The entity decoder is the application's. Each side runs three times, turn about, and its
// fastest run counts; both run on one processor, the one the program started on.
// Prints the one line bench/run collects.
#include "BenchSupport.h"
#include "foundation/AllFunc.h"
#include "sync/SoapReplies.h"
#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/records/RecordListStream.h"
#include "sync/protocol/xml/XMLParsing.h"
#include "sync/protocol/xml/XmlAnswerFold.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

constexpr qsizetype kReplyBytes = 10 * 1000 * 1000;
constexpr int kRuns = 3;
const QString kResult = QStringLiteral("R");

QByteArray answer(const QByteArray& value)
{
    return soapReply("<ns1:RResponse><R><v>" + value + "</v></R></ns1:RResponse>");
}

// One-byte pieces, each followed by `split`, to about the size of a reply.
QByteArray inPieces(const QByteArray& split)
{
    QByteArray value;
    value.reserve(kReplyBytes);
    while (value.size() + 1 + split.size() <= kReplyBytes - 1000)
        value += 'x' + split;
    return answer(value);
}

XMLParsing parser()
{
    XMLParsing parser;
    parser.setMappingKeyNameValueName(QStringLiteral("key"), QStringLiteral("value"));
    parser.registerNameSpaceUri(QStringLiteral("SOAP-ENV"),
                                QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
    return parser;
}

// Every reading of the reply; false when one of them did not find the value.
bool readEveryWay(const QByteArray& reply)
{
    XMLParsing parsing = parser();
    const XmlAnswerFold::Answer folded = XmlAnswerFold::read(reply, kResult, parsing);
    if (folded.content != ReplyEnvelope::Content::Result)
        return false;
    const RecordListStream stream(kResult, SOAPRequestDataProvider::GetRecordList, parsing.folding());
    const RecordListStream::Collected collected = stream.collect(reply, parsing);
    return folded.value && collected.answer;
}

double seconds(const std::vector<QByteArray>& replies, bool& failed)
{
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& reply : replies)
        failed = !readEveryWay(reply) || failed;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ProtocolEnvironment environment;
    environment.replaceHTMLCodes = [](const QString& text) { return AllFunc::replaceHTMLCodes(text); };
    ProtocolEnvironment::install(environment);

    const std::vector<QByteArray> pieces{inPieces("<!---->"), inPieces("<?p?>"), inPieces("<![CDATA[]]>"),
                                         inPieces("&amp;")};
    // The same number of replies of one text each, as long as the parser takes one text to be.
    const std::vector<QByteArray> whole(pieces.size(), answer(QByteArray(kReplyBytes - 1000, 'x')));
    benchRestartPeakRss();
    benchStayOnThisProcessor();
    double ours = 0;
    double reference = 0;
    bool failed = false;
    benchTurnAbout(
        kRuns, [&] { benchKeepFastest(ours, seconds(pieces, failed)); },
        [&] { benchKeepFastest(reference, seconds(whole, failed)); });
    if (failed) {
        std::fprintf(stderr, "reply_pieces: a reading did not find the value\n");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("reply_pieces: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %ld MB\n", ours, reference,
                ours / reference, usage.ru_maxrss / 1024);
    return 0;
}

// The application's entity decoder on the texts whose decoding used to cost the square of their
// length: "&amp;" escaped again 100,000 times ("&amp;amp;amp;...", 0.4 MB, decoded to "&"), and
// 1,000,000 "&" closed by one ";" (1 MB, kept as it is); next to one scan over the same texts that
// builds a new text character by character, as the decoder builds its result, so the ratio says
// how many such scans the decoding costs: a few for a decoding in one pass, the length of the text
// for one that goes over it again per level or per "&". Each side runs five times, turn
// about, and its fastest run counts; both run on one processor, the one the program started on.
// Prints the one line bench/run collects.
#include "BenchSupport.h"
#include "foundation/AllFunc.h"

#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

// The reference's scan: a copy of the text made one character at a time.
QString copiedByCharacter(const QString& text)
{
    QString copy;
    copy.reserve(text.size());
    for (const QChar c : text)
        copy.append(c);
    return copy;
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main()
{
    const std::vector<QString> texts{QStringLiteral("&amp;") + QStringLiteral("amp;").repeated(100000),
                                     QString(1000000, QLatin1Char('&')) + QLatin1Char(';')};
    const std::vector<QString> decoded{QStringLiteral("&"), texts[1]};
    benchRestartPeakRss();
    benchStayOnThisProcessor();
    double ours = 0;
    double reference = 0;
    qsizetype characters = 0; // keeps the reference's work from being left out
    benchTurnAbout(
        kRuns,
        [&] {
            benchKeepFastest(ours, seconds([&] {
                                 for (size_t i = 0; i < texts.size(); ++i) {
                                     if (AllFunc::replaceHTMLCodes(texts[i]) != decoded[i])
                                         benchFail("entity_decoding", QStringLiteral("text %1 decoded wrong").arg(i));
                                 }
                             }));
        },
        [&] {
            benchKeepFastest(reference, seconds([&] {
                                 for (const QString& text : texts)
                                     characters += copiedByCharacter(text).size();
                             }));
        });
    if (characters == 0)
        benchFail("entity_decoding", QStringLiteral("the reference read nothing"));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("entity_decoding: ours %.4f s, reference %.4f s, ratio %.2f, peak RSS %ld MB\n", ours, reference,
                ours / reference, usage.ru_maxrss / 1024);
    return 0;
}

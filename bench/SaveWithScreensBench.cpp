// Benchmark: saving an expense while the other screens are open. The application's screens
// (BenchShell: the phone's layout, offscreen) after the login and the first load of a family with
// 100,000 records from the stand-in service: the balance screen shown once, the history shown on
// its month, then the operation screen. 200 expenses are saved through the operation screen's
// controls: the amount typed on its keyboard (not timed), then Save pressed, each save timed from
// the press until the event loop is idle again: the store's change has reached the screens and
// the loop has handled what that brought about, the last event before it went `settled` without
// one. The balance screen reloads 0.2 s after a change on purpose; the loop is idle meanwhile, so
// that wait is not the save's, and the bench lets the reload pass (untimed) before the next
// amount is typed. There is no reference: the goal is a latency.
// Prints one line: "save_with_screens: median X ms, slowest Y ms, ours T s, peak RSS N MB"
// (T: the 200 saves).
#include "BenchShell.h"
#include "BenchSupport.h"
#include "EngineBenchData.h"
#include "EngineBenchService.h"

#include "entry/kit/ui/CustomTextFieldKeyboard.h"
#include "entry/ui/FinanceViewController.h"
#include "platform/Localization.h"
#include "platform/ui/CustomSegmentedControl.h"
#include "reports/ui/HistoryViewController.h"
#include "shell/ui/RootTabBarController.h"
#include "store/common/StoreEvents.h"
#include "store/entities/Record.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

constexpr int records = 100000;
constexpr int saves = 200;
constexpr int monthSegment = 2;
// No event for this long after the save's change reached the screens: the loop is idle.
constexpr std::chrono::milliseconds settled{50};
// No event for this long: everything a save set off has run, the balance screen's reload too.
constexpr std::chrono::milliseconds quiet{250};
using Clock = std::chrono::steady_clock;

qint64 storedRecords(SyncBase& engine)
{
    qint64 stored = 0;
    engine.dbqueue().sync([&] {
        auto rows = engine.dbManager().getEntities<Record>();
        stored = rows && rows.value() ? qint64(rows.value()->size()) : 0;
    });
    return stored;
}

// Runs the event loop until `done` holds and no event came for `gap` since; the moment the last
// one was handled.
Clock::time_point idleAfter(std::chrono::milliseconds gap, const std::function<bool()>& done)
{
    QAbstractEventDispatcher& dispatcher = *QAbstractEventDispatcher::instance();
    Clock::time_point last = Clock::now();
    for (;;) {
        if (dispatcher.processEvents(QEventLoop::AllEvents))
            last = Clock::now();
        else if (done() && Clock::now() - last > gap)
            return last;
        else
            QThread::usleep(200);
    }
}

Clock::time_point idleAgain()
{
    return idleAfter(quiet, [] { return true; });
}

// Types the amount on the operation screen's keyboard and closes it with its Done key.
void enterAmount(FinanceViewController& finance, int cents)
{
    auto* field = finance.findChild<QLineEdit*>(QStringLiteral("amountField"));
    if (!field || !field->isVisible())
        EngineBenchStore::fail("operation screen", QStringLiteral("no amount field"));
    BenchShell::press(field);
    const QString text = QString::number(cents / 100.0, 'f', 2);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field->window()->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    CustomTextFieldKeyboard* keyboard = finance.amountKeyboard();
    if (!keyboard)
        EngineBenchStore::fail("operation screen", QStringLiteral("the amount keyboard did not open"));
    BenchShell::press(keyboard->key(Localized(QStringLiteral("Готово"))));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EngineBenchService service(records);
    benchRestartPeakRss(); // the generated family is the service's, not the application's
    BenchShell shell(service);
    shell.logIn();
    RootTabBarController& tabs = shell.tabs();
    shell.tapTab(1); // the balances
    shell.tapTab(2);
    auto* history = tabs.viewControllerAt(2)->findChild<HistoryViewController*>();
    if (!history)
        EngineBenchStore::fail("history", QStringLiteral("not on its tab"));
    BenchShell::press(history->segmentedControl()->buttonAt(monthSegment));
    BenchShell::settle();
    shell.tapTab(0);
    FinanceViewController& finance = *tabs.financeController();
    auto* save = finance.findChild<QPushButton*>(QStringLiteral("saveButton"));
    const qint64 before = storedRecords(shell.engine());

    std::vector<double> each;
    for (int i = 0; i < saves; ++i) {
        enterAmount(finance, 100 + i * 37 % 5000);
        idleAfter(settled, [] { return true; });
        bool delivered = false;
        const QMetaObject::Connection told =
            QObject::connect(&StoreEvents::shared(), &StoreEvents::syncFinished, [&] { delivered = true; });
        const Clock::time_point pressed = Clock::now();
        BenchShell::press(save);
        const Clock::time_point handled = idleAfter(settled, [&] { return delivered; });
        QObject::disconnect(told);
        each.push_back(std::chrono::duration<double, std::milli>(handled - pressed).count());
        idleAgain();
    }
    const qint64 saved = storedRecords(shell.engine()) - before;
    if (saved != saves)
        EngineBenchStore::fail("saves", QStringLiteral("%1 of %2 expenses stored").arg(saved).arg(saves));

    double total = 0;
    for (const double ms : each)
        total += ms;
    std::fprintf(stderr, "the saves in order (ms):");
    for (const double ms : each)
        std::fprintf(stderr, " %.0f", ms);
    std::fprintf(stderr, "\n");
    std::sort(each.begin(), each.end());
    std::printf("save_with_screens: median %.1f ms, slowest %.1f ms, ours %.3f s, peak RSS %.0f MB\n",
                each[each.size() / 2], each.back(), total / 1000.0, EngineBenchStore::peakRssMegabytes());
    return 0;
}

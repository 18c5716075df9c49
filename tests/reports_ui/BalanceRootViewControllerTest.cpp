// The balance screen, headless, on the demo family after a run against the stand-in service: the
// balances it shows are the ones the records make, a collapsed group leaves the total, a new
// target currency chosen in the options recalculates the list, and the next midnight (an
// injected clock) recounts the saved balances once more; a recalculated row agrees with the total
// and a place without an icon shows the bundled one; a change elsewhere leaves the selection and
// the scroll alone; a restricted member never recounts, and a refresh whose recount and read fail
// still ends; a place's arrow, as tall as its name, points at it while the place is closed and
// turns down to its lines while it is open, on the phone and the tablet.
#include "reports/ui/BalanceRootViewController.h"

#include "DemoFamilyFixture.h"

#include "entry/kit/ui/PlaceIcon.h"
#include "fakes/ManualClock.h"
#include "foundation/Days.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "foundation/UserStateKeys.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "reports/BalanceCollapseState.h"
#include "reports/BalanceListLayout.h"
#include "reports/BalanceOptions.h"
#include "reports/BalanceTree.h"
#include "reports/ui/BalanceModel.h"
#include "reports/ui/BalanceOptionsViewController.h"
#include "service/DemoDataSet.h"
#include "store/common/StoreEvents.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "support/EventLoop.h"
#include "support/ScrolledPixels.h"
#include "sync_engine/EngineHarness.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

class BalanceScreenTest : public DemoFamilyFixture {
protected:
    // The lines of the listed places as "place/currency" -> cents.
    static QMap<QString, qint64> placeLines(const std::vector<BalanceRow>& list)
    {
        QMap<QString, qint64> lines;
        for (const BalanceRow& row : list) {
            for (const SubBalanceObject& line : row.place ? row.currencies : std::vector<SubBalanceObject>()) {
                if (line.sum != 0.0)
                    lines[row.key() + "/" + QString::number(line.currency_id)] = qRound64(line.sum * 100);
            }
        }
        return lines;
    }

    std::unique_ptr<EngineDevice> loggedIn()
    {
        auto device = DemoFamilyFixture::loggedIn();
        // The per-user state outlives a test run: start in own currencies with nothing collapsed.
        UserStateDictionary::update(device->engine().userIdentString(), [](QVariantMap& state) {
            state.remove(UserStateKeys::balanceTargetCurrencyId);
            state.remove(UserStateKeys::balanceCollapsedRows);
        });
        return device;
    }

    // The screen on the device's store, inside a navigation container, not yet shown.
    struct Screen {
        explicit Screen(EngineDevice& device)
            : writer(device.directory())
            , storage(device.directory(), writer)
            , places(device.directory())
            , view(new BalanceRootViewController(device.engine(), {places, storage, writer}))
            , navigation(view)
        {
            navigation.resize(375, 667);
        }
        SyncCoreDataStorage writer;
        UICoreDataStorage storage;
        UICoreDataManage places;
        BalanceRootViewController* view;
        NavigationController navigation;
    };

    static bool settled(const BalanceRootViewController& screen)
    {
        return !screen.isBalanceRecounting() && !screen.arrayBalances().empty();
    }

    // The first mark painted from the left of a row (the pixels that stand out from the row's
    // ground, up to the first column without any): its size, and the way its narrow end points.
    struct Mark {
        int width = 0;
        int height = 0;
        enum class Points { elsewhere, right, down } points = Points::elsewhere;
    };
    static Mark firstMark(const QImage& row)
    {
        // The ground of each line of pixels (a chosen row's runs from light to dark): the colour
        // most of the line has.
        std::vector<QColor> ground;
        for (int y = 0; y < row.height(); ++y) {
            QMap<QRgb, int> colours;
            for (int x = 0; x < row.width(); ++x)
                ++colours[row.pixel(x, y)];
            ground.push_back(QColor::fromRgb(
                std::max_element(colours.keyValueBegin(), colours.keyValueEnd(), [](const auto& a, const auto& b) {
                    return a.second < b.second;
                })->first));
        }
        const auto ink = [&](int x, int y) {
            const QColor c = row.pixelColor(x, y);
            const QColor& g = ground[size_t(y)];
            return std::abs(c.red() - g.red()) + std::abs(c.green() - g.green()) + std::abs(c.blue() - g.blue()) > 90;
        };
        // Before the mark, the row's edge: columns of one colour from top to bottom (a chosen
        // row is marked a little in from its left edge).
        const auto plain = [&](int x) {
            for (int y = 1; y < row.height(); ++y) {
                if (row.pixel(x, y) != row.pixel(x, 0))
                    return false;
            }
            return true;
        };
        int start = 0;
        while (start < row.width() && plain(start))
            ++start;
        int left = -1, right = -1, top = row.height(), bottom = -1;
        for (int x = start; x < row.width() && (left < 0 || right == x - 1); ++x) {
            for (int y = 0; y < row.height(); ++y) {
                if (ink(x, y)) {
                    left = left < 0 ? x : left;
                    right = x;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        Mark mark;
        if (left < 0)
            return mark;
        mark.width = right - left + 1;
        mark.height = bottom - top + 1;
        // A filled arrow: each line across it (a column of one pointing right, a row of one
        // pointing down) is one unbroken run of ink, and the runs shorten towards its point.
        const auto narrowsTowardsItsPoint = [&](bool columns) {
            const int lines = columns ? mark.width : mark.height;
            const int across = columns ? mark.height : mark.width;
            int previous = across;
            for (int line = 0; line < lines; ++line) {
                int first = -1, last = -1, count = 0;
                for (int at = 0; at < across; ++at) {
                    if (columns ? ink(left + line, top + at) : ink(left + at, top + line)) {
                        first = first < 0 ? at : first;
                        last = at;
                        ++count;
                    }
                }
                if (count == 0 || last - first + 1 != count || count > previous + 1)
                    return false;
                previous = count;
            }
            return previous * 3 < across;
        };
        if (mark.height > mark.width && narrowsTowardsItsPoint(true))
            mark.points = Mark::Points::right;
        else if (mark.width > mark.height && narrowsTowardsItsPoint(false))
            mark.points = Mark::Points::down;
        return mark;
    }
};

TEST_F(BalanceScreenTest, ShowsTheFamilyCollapsesAGroupChangesTheTargetAndRecountsAfterMidnight)
{
    const auto logged = loggedIn();
    EngineDevice& device = *logged;
    const QDate today = QDate::currentDate();
    ManualClock clock(QDateTime(today, QTime(12, 0)));
    Screen balance(device);
    BalanceRootViewController* screen = balance.view;
    NavigationController& navigation = balance.navigation;
    SyncCoreDataStorage& writer = balance.writer;
    UICoreDataStorage& storage = balance.storage;
    const QAbstractItemModelTester checked(screen->tableBalance()->tableModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(BalanceListLayout::rowCount(screen->arrayBalances()), 1); // the loading row
    navigation.show();

    // The first refresh after launch recounts and shows what the records make.
    ASSERT_TRUE(waitUntil([&] { return settled(*screen); }, 30000));
    EXPECT_EQ(writer.countBalanceDate(), nextDay(clock.now()));
    QMap<QString, qint64> expected;
    for (auto [key, cents] : localBalances(device.records()).asKeyValueRange()) {
        if (cents != 0)
            expected[key] = cents;
    }
    const QMap<QString, qint64> shown = placeLines(screen->arrayBalances());
    ASSERT_GE(shown.size(), 2);
    for (auto [key, cents] : shown.asKeyValueRange())
        EXPECT_EQ(expected.value(key), cents) << key.toStdString();

    // Collapsing the first place hides its lines and takes it out of the total.
    std::vector<BalanceRow> before = screen->arrayBalances();
    const int rowsBefore = BalanceListLayout::rowCount(before);
    screen->cellButtonClick(0);
    const std::vector<BalanceRow>& after = screen->arrayBalances();
    EXPECT_TRUE(after.front().closed);
    EXPECT_EQ(BalanceListLayout::rowCount(after),
              rowsBefore - (before.front().currencies.size() > 1 ? int(before.front().currencies.size()) - 1 : 0));
    EXPECT_TRUE(BalanceCollapseState(device.engine().userIdentString()).keys().contains(before.front().key()));
    double totalBefore = 0, totalAfter = 0, collapsed = 0;
    for (const auto& line : before.back().currencies)
        totalBefore += line.currency_id == before.front().currencies.front().currency_id ? line.sum : 0;
    for (const auto& line : after.back().currencies)
        totalAfter += line.currency_id == before.front().currencies.front().currency_id ? line.sum : 0;
    collapsed = before.front().currencies.front().sum;
    EXPECT_NEAR(totalBefore - totalAfter, collapsed, 0.005);

    // The options: the list opens, the dollar is chosen, the list comes back in dollars.
    screen->showBalanceOptions();
    BalanceOptionsViewController* options = screen->balanceOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(navigation.topViewController(), options);
    options->didSelectRowAt({0, 0});
    const auto currencies = storage.getCurrancies().value();
    const auto dollar =
        std::find_if(currencies.begin(), currencies.end(), [](const Currency& c) { return c.code == "USD"; });
    ASSERT_NE(dollar, currencies.end());
    ASSERT_EQ(options->numberOfRowsInSection(0), int(currencies.size()) + 1);
    options->didSelectRowAt({0, int(dollar - currencies.begin()) + 1});
    EXPECT_EQ(navigation.topViewController(), screen);
    const auto allInDollars = [&] {
        if (!settled(*screen))
            return false;
        for (const BalanceRow& row : screen->arrayBalances()) {
            for (const auto& line : row.currencies) {
                if (line.currency_id != dollar->moId)
                    return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(waitUntil(allInDollars, 30000));
    EXPECT_TRUE(screen->arrayBalances().front().closed); // the collapse state outlives the rebuild

    // A simulated midnight: the timer the last load set refreshes, and the balances are recounted.
    clock.set(QDateTime(today, QTime(23, 59, 59)));
    StoreEvents::shared().announce(StoreEvents::everything); // a load that re-arms the timer
    ASSERT_TRUE(waitUntil([&] { return settled(*screen); }, 30000));
    spinEventLoop(300);
    EXPECT_EQ(writer.countBalanceDate(), nextDay(QDateTime(today, QTime(12, 0))));
    clock.set(QDateTime(today.addDays(1), QTime(0, 0, 1)));
    ASSERT_TRUE(waitUntil([&] { return writer.countBalanceDate() == nextDay(clock.now()); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return settled(*screen); }, 30000));
}

// A closed place shows no sums and leaves the total: its arrow is what tells it from an empty one.
TEST_F(BalanceScreenTest, APlacesArrowIsAsTallAsItsNameAndTurnsDownWhileThePlaceIsOpen)
{
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "tablet" : "phone");
        initGlobalState(DeviceTraits{pad, pad ? 0.0 : 667.0});
        const auto device = loggedIn();
        Screen shown(*device);
        // The phone's screen fills its navigation container; the tablet's is the upper part of
        // the balance panel, narrower and without one.
        BalanceRootViewController panel(device->engine(), {shown.places, shown.storage, shown.writer});
        BalanceRootViewController* screen = pad ? &panel : shown.view;
        if (pad) {
            panel.resize(320, 400);
            panel.show();
        } else {
            shown.navigation.show();
        }
        ASSERT_TRUE(waitUntil([&] { return settled(*screen); }, 30000));
        TableView* table = screen->tableBalance();
        TableModel* model = table->tableModel();
        int card = 0;
        while (card < model->rowCount(model->indexForRow({0, 0}).parent()) &&
               model->indexForRow({0, card}).data().toString() != "Карта")
            ++card;
        ASSERT_TRUE(model->indexForRow({0, card}).isValid());
        const auto arrow = [&] {
            return firstMark(shownPixels(*table->viewport()).copy(table->rectForRow({0, card})));
        };
        const QFontMetrics text(table->font());
        const auto asTallAsTheName = [&](const Mark& mark) {
            const int size = std::max(mark.width, mark.height);
            return size >= text.capHeight() && size <= text.height();
        };

        const Mark open = arrow();
        EXPECT_EQ(open.points, Mark::Points::down) << open.width << "x" << open.height;
        EXPECT_TRUE(asTallAsTheName(open))
            << open.width << "x" << open.height << " beside letters " << text.capHeight() << " high";
        const auto isClosed = [&] {
            for (const BalanceRow& row : screen->arrayBalances()) {
                if (row.name == "Карта")
                    return row.closed;
            }
            return false;
        };
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, card}).center());
        ASSERT_TRUE(isClosed());
        const Mark closed = arrow();
        EXPECT_EQ(closed.points, Mark::Points::right) << closed.width << "x" << closed.height;
        EXPECT_TRUE(asTallAsTheName(closed)) << closed.width << "x" << closed.height;

        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, card}).center());
        ASSERT_FALSE(isClosed());
        EXPECT_EQ(arrow().points, Mark::Points::down);
    }
}

TEST_F(BalanceScreenTest, AChangeElsewhereKeepsTheSelectionAndTheScroll)
{
    const auto device = loggedIn();
    Screen shown(*device);
    TableView* table = shown.view->tableBalance();
    const QAbstractItemModelTester checked(table->tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    shown.navigation.resize(375, 160); // the places do not fit
    shown.navigation.show();
    ASSERT_TRUE(waitUntil([&] { return settled(*shown.view); }, 30000));
    // A line row says its amount alone; the current row is told by its place and its line.
    const auto current = [&] {
        const QModelIndex at = table->currentIndex();
        return at.data().toString() + "|" + at.data(TableModel::DetailTextRole).toString();
    };
    // Down to a place's row below the first screenful.
    table->setFocus();
    for (int i = 0; i < 30 &&
         !(table->verticalScrollBar()->value() > 0 && table->selectionModel()->isSelected(table->currentIndex()));
         ++i)
        QTest::keyClick(table, Qt::Key_Down);
    ASSERT_TRUE(table->selectionModel()->isSelected(table->currentIndex()));
    const QString chosen = current();
    ASSERT_NE(chosen, "|");
    const int scrolled = table->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // What a run that changed the balances tells: the list is read again and found as it was. The
    // read may end within the turn of the loop that delivers the announcement, so its end is
    // what is waited for.
    auto* model = qobject_cast<BalanceModel*>(table->tableModel());
    ASSERT_NE(model, nullptr);
    const QSignalSpy loads(model, &BalanceModel::loaded);
    StoreEvents::shared().announce(StoreEvents::balances);
    ASSERT_TRUE(waitUntil([&] { return !loads.isEmpty() && settled(*shown.view); }, 30000));
    EXPECT_EQ(current(), chosen);
    EXPECT_TRUE(table->selectionModel()->isSelected(table->currentIndex()));
    EXPECT_EQ(table->verticalScrollBar()->value(), scrolled);
}

// A balance recalculated into the target is rounded to cents as the total is, so the place's row
// says what the total says (0.03 dollars at half a rouble each: 0.01 in both, not 0.02 in the
// row); a place without an icon of its own shows the bundled one, as the pickers do.
TEST_F(BalanceScreenTest, ARecalculatedRowAgreesWithTheTotalAndAPlaceWithoutAnIconShowsTheBundledOne)
{
    const auto device = loggedIn();
    device->execute("UPDATE \"Currency\" SET \"course\" = CASE \"code\" WHEN 'USD' THEN 0.5 ELSE 1 END");
    device->execute("UPDATE \"MyObject\" SET \"iconData\" = NULL WHERE \"name\" = 'Сбережения'");
    device->execute("DELETE FROM \"SavedBalance\"");
    device->execute("INSERT INTO \"SavedBalance\" (\"balance\", \"familyID\", \"repositiryID\", \"currencyID\", "
                    "\"currency\", \"repository\") SELECT 0.03, f.\"moId\", p.\"moId\", c.\"moId\", c.\"pk\", p.\"pk\" "
                    "FROM \"MyObject\" p, \"Currency\" c, \"Family\" f WHERE p.\"name\" = 'Сбережения' AND "
                    "c.\"code\" = 'USD' AND f.\"pk\" = c.\"family\"");
    Screen shown(*device);
    // Recounted today already, so the balance stands as stored; the list is shown in roubles.
    shown.writer.setCountBalanceDate(nextDay(QDateTime::currentDateTime()));
    const auto currencies = shown.storage.getCurrancies().value();
    const auto rouble =
        std::find_if(currencies.begin(), currencies.end(), [](const Currency& c) { return c.code == "RUB"; });
    ASSERT_NE(rouble, currencies.end());
    BalanceOptions::choose(device->engine().userIdentString(), rouble->moId);
    shown.navigation.show();
    ASSERT_TRUE(waitUntil([&] { return settled(*shown.view); }, 30000));

    TableModel* model = shown.view->tableBalance()->tableModel();
    const QModelIndex first = model->indexForRow({0, 0});
    QMap<QString, QModelIndex> rows;
    for (int row = 0; row < model->rowCount(first.parent()); ++row)
        rows[model->indexForRow({0, row}).data().toString()] = model->indexForRow({0, row});
    ASSERT_TRUE(rows.contains("Сбережения"));
    ASSERT_TRUE(rows.contains(BalanceTree::totalName()));
    EXPECT_EQ(rows["Сбережения"].data(TableModel::DetailTextRole).toString(), "0.01 Руб");
    EXPECT_EQ(rows[BalanceTree::totalName()].data(TableModel::DetailTextRole).toString(), "0.01 Руб");
    const auto image = [](const QVariant& icon) { return icon.value<QIcon>().pixmap(QSize(24, 24)).toImage(); };
    const QImage bundled = image(PlaceIcon::of({}));
    ASSERT_FALSE(bundled.isNull());
    EXPECT_EQ(image(rows["Сбережения"].data(Qt::DecorationRole)), bundled);
    EXPECT_NE(image(rows["Карта"].data(Qt::DecorationRole)), bundled) << "a place's own icon stays";
}

TEST_F(BalanceScreenTest, ARestrictedMemberNeverRecountsButSeesTheBalances)
{
    const auto device = loggedIn();
    device->execute("UPDATE \"User\" SET \"rightAccess\" = 1");
    Screen shown(*device);
    shown.navigation.show();
    ASSERT_TRUE(waitUntil([&] { return settled(*shown.view); }, 30000));
    EXPECT_FALSE(shown.writer.countBalanceDate()); // never recounted, though no recount date is set
    EXPECT_GE(shown.view->arrayBalances().size(), 3u);
    EXPECT_FALSE(shown.view->refreshBalance()); // a new refresh starts, and again recounts nothing
    ASSERT_TRUE(waitUntil([&] { return settled(*shown.view); }, 30000));
    EXPECT_FALSE(shown.writer.countBalanceDate());
}

TEST_F(BalanceScreenTest, ARefreshWhoseRecountAndReadFailStillEndsAndIsNotMarkedRecounted)
{
    const auto device = loggedIn();
    device->execute("DROP TABLE \"SavedBalance\"");
    Screen shown(*device);
    shown.navigation.show();
    ASSERT_TRUE(shown.view->isBalanceRecounting());
    ASSERT_TRUE(waitUntil([&] { return !shown.view->isBalanceRecounting(); }, 30000));
    EXPECT_FALSE(shown.writer.countBalanceDate());
    EXPECT_EQ(BalanceListLayout::rowCount(shown.view->arrayBalances()), 1); // still the loading row
    EXPECT_FALSE(shown.view->refreshBalance()); // the next refresh starts and tries the recount again
    ASSERT_TRUE(waitUntil([&] { return !shown.view->isBalanceRecounting(); }, 30000));
}

} // namespace

// The SMS history screen, headless, against the stand-in service: a bank text taken from the
// pasteboard and a receipt code go through a run and show up with what they became; the action
// sheet opens the record, and deleting an item keeps its record. A code read by the live camera
// takes the same road. The rows are painted. With import off only the notice shows, on and empty
// only the hint; the settings sheet it leads to closes with its bar's Cancel. The tablet's
// introduction sheet closes, turns into the settings, and runs nothing when its window is closed.
#include "smsimport/ui/SmsHistoryViewController.h"

#include "FakeCamera.h"
#include "QRFixtures.h"
#include "entry/kit/ui/SelectRepositoryViewController.h"
#include "fakes/DesktopUrlRecorder.h"
#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"
#include "smsimport/core/SmsSynchronization.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "smsimport/ui/NewSmsFeatureIPadFlow.h"
#include "smsimport/ui/NewSmsFeatureScreen.h"
#include "smsimport/ui/SmsHistoryRowPainter.h"
#include "smsimport/ui/SmsHistorySettingsViewController.h"
#include "smsimport/ui/TappedTextView.h"
#include "smsimport/ui/camera/QRCodeFlow.h"
#include "smsimport/ui/receipt/QRConfirmation.h"
#include "store/engine/CoreDataManage.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "support/EventLoop.h"
#include "support/TableRows.h"
#include "sync_engine/EngineHarness.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

const QString receipt = QStringLiteral("t=20240308T1200&s=250.00&fn=1&i=2&fp=3&n=1");
const QString bankText = QStringLiteral("Покупка 120.50 RUB Cash 08.03.2024 12:00");

class SmsHistoryScreenTest : public EngineTest {
protected:
    // The link of the notice that import is off, clicked: the settings come up in a sheet (null
    // when none came).
    static NavigationController* openSettingsFromTheNotice(SmsHistoryViewController& screen)
    {
        TappedTextView* notice = screen.notice();
        const LinkedText text = LinkedText::parse(Localized("Обработка СМС отключена"));
        QTest::mouseClick(notice->viewport(), Qt::LeftButton, {}, notice->characterRect(text.linkStart).center());
        EXPECT_TRUE(waitUntil([&] { return screen.presentedViewController() != nullptr; }, 5000));
        return qobject_cast<NavigationController*>(screen.presentedViewController());
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        initGlobalState(DeviceTraits{true, 0.0});
        Localization::setLanguage(QStringLiteral("ru"));
        device = std::make_unique<EngineDevice>(annaEmail, password);
        ASSERT_EQ(device->login(), true);
        setCurrentUserIdentString(device->engine().userIdentString());
        // The per-user state outlives a test run: the last pasteboard text is not this run's.
        UserStateDictionary::update(device->engine().userIdentString(),
                                    [](QVariantMap& state) { state.remove(QStringLiteral("latestSmsText")); });
        setCurrentFamilyId(device->onStore([](CoreDataManage& store) {
            auto family = store.currentFamily();
            return family && family.value() ? family.value()->moId : qint64(0);
        }));
        SmsSynchronizationSettings& settings = SmsSynchronizationSettings::shared();
        settings.setEnabled(true);
        settings.setPlace(ids.cash);
        settings.setPlaceTo(ids.card);
        settings.setCategory(ids.food);
        settings.setSource(ids.food);
        settings.persistSettings();
        writer = std::make_unique<SyncCoreDataStorage>(device->directory());
        storage = std::make_unique<UICoreDataStorage>(device->directory(), *writer);
        places = std::make_unique<UICoreDataManage>(device->directory());
    }
    void TearDown() override
    {
        SmsSynchronizationSettings::shared().setEnabled(false);
        setCurrentUserIdentString(QString());
        EngineTest::TearDown();
    }

    SmsImportStores stores() { return {*places, *storage, UserDefaults::standard()}; }

    qsizetype queuedItems()
    {
        return device->onStore([](CoreDataManage& store) {
            return qsizetype(store.getEntities<SmsHistory>().value().value_or(std::vector<SmsHistory>{}).size());
        });
    }

    // The last action sheet's button, pressed.
    void press(const QString& key)
    {
        ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }, 5000));
        alerts.press(alerts.visible().back(), Localized(key));
    }

    std::unique_ptr<EngineDevice> device;
    std::unique_ptr<SyncCoreDataStorage> writer;
    std::unique_ptr<UICoreDataStorage> storage;
    std::unique_ptr<UICoreDataManage> places;
};

} // namespace

TEST_F(SmsHistoryScreenTest, ATextAndAReceiptGoThroughARunOntoTheHistory)
{
    auto* screen = new SmsHistoryViewController(stores());
    NavigationController navigation(screen);
    const QAbstractItemModelTester checked(screen->tableView()->tableModel(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    navigation.resize(375, 667);
    navigation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigation));
    EXPECT_TRUE(screen->hint()->isVisible()); // on and empty: the hint only
    EXPECT_FALSE(screen->notice()->isVisible());

    device->engine().synchronizePasteboardText(bankText);
    ASSERT_TRUE(waitUntil([&] { return queuedItems() == 1; }, 30000));
    device->engine().addQRCode(receipt);
    ASSERT_TRUE(waitUntil([&] { return !service.log().entries("parseTextData").isEmpty(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return !device->engine().isSyncProcess(); }, 30000));
    ASSERT_TRUE(waitUntil(
        [&] {
            return screen->rows().size() == 2 && screen->rows()[0].summa != Localized("ИсторияОбработкиСМС_Вочереди");
        },
        30000));

    // Newest first: the text (dated when it was taken), then the receipt (dated by its code).
    const std::vector<SmsHistoryRow> rows = screen->rows();
    EXPECT_EQ(rows[0].message, bankText);
    EXPECT_TRUE(rows[0].summa.startsWith("-120.50  ")) << rows[0].summa.toStdString();
    EXPECT_EQ(rows[0].summaColor, QColor(200, 3, 3));
    EXPECT_TRUE(rows[0].canOpen);
    EXPECT_EQ(rows[1].message, "QR:" + receipt);
    EXPECT_TRUE(rows[1].summa.startsWith("-250.00  ")) << rows[1].summa.toStdString();
    EXPECT_FALSE(rows[1].canOpen);
    EXPECT_FALSE(screen->hint()->isVisible());

    // The rows are painted, not made of widgets, each as high as its text needs; the amount in
    // its red.
    TableView* table = screen->tableView();
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(table->indexWidget(table->tableModel()->indexForRow({0, row})), nullptr);
        EXPECT_EQ(table->rectForRow({0, row}).height(),
                  SmsHistoryRowPainter::heightFor(rows[size_t(row)], table->viewport()->width()));
    }
    const QImage first = table->viewport()->grab(table->rectForRow({0, 0})).toImage();
    bool red = false;
    for (int y = 0; y < first.height() && !red; ++y) {
        for (int x = 0; x < first.width() && !red; ++x) {
            const QColor pixel = first.pixelColor(x, y);
            red = pixel.red() > 150 && pixel.green() < 60 && pixel.blue() < 60;
        }
    }
    EXPECT_TRUE(red);

    // Open: the operation screen's expense tab with the record.
    std::optional<int> openedTab;
    screen->setRecordOpener([&](int tab, const QDateTime&, qint32) { openedTab = tab; });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, 0}).center());
    press("ИсторияОбработкиСМС_Открыть");
    EXPECT_EQ(openedTab, 0);

    // Delete the text: its record stays.
    const size_t records = device->records().size();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, 0}).center());
    press("ИсторияОбработкиСМС_Удалить");
    // The list learns of the removal from the store's announcement, like any other change.
    ASSERT_TRUE(waitUntil([&] { return screen->rows().size() == 1; }, 5000));
    EXPECT_TRUE(screen->rows()[0].summa.startsWith("-250.00"));
    const std::vector<Record> kept = device->records();
    EXPECT_EQ(kept.size(), records);
    EXPECT_TRUE(
        std::any_of(kept.begin(), kept.end(), [](const Record& r) { return qRound64(r.difference * 100) == -12050; }));

    // A receipt offers no open action; cancel leaves it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, 0}).center());
    ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }, 5000));
    const AlertRequest& sheet = alerts.alert(alerts.visible().back());
    ASSERT_EQ(sheet.buttons.size(), 2u);
    press("ИсторияОбработкиСМС_Отменить");
    EXPECT_EQ(screen->rows().size(), 1u);
}

TEST_F(SmsHistoryScreenTest, AReceiptCodeFromTheCameraGoesThroughARunOntoTheHistory)
{
    auto* screen = new SmsHistoryViewController(stores());
    NavigationController navigation(screen);
    navigation.resize(375, 667);
    navigation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigation));

    auto counts = std::make_shared<FakeCamera::Counts>();
    FakeCamera* camera = nullptr;
    QRCodeFlow::showQRCodeCamera(
        *screen, ScreenPresenter::Idiom::phone,
        [&]() -> std::unique_ptr<CameraFrameSource> {
            auto made = std::make_unique<FakeCamera>(counts);
            camera = made.get();
            return made;
        },
        [&](const QString& code) { device->engine().addQRCode(code); });
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(waitUntil([&] { return counts->started; }, 5000)); // the camera screen is up
    camera->show(qrfixtures::qrImage(receipt));

    // The camera closes, the code is confirmed, and the run turns it into the receipt's answer.
    ASSERT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return QRConfirmation::shared().shownDialog() != nullptr; }, 5000));
    QRConfirmation::shared().shownDialog()->accept();
    EXPECT_FALSE(counts->started);
    ASSERT_TRUE(waitUntil([&] { return !service.log().entries("parseTextData").isEmpty(); }, 30000));
    ASSERT_TRUE(
        waitUntil([&] { return screen->rows().size() == 1 && screen->rows()[0].summa.startsWith("-250.00"); }, 30000));
    EXPECT_EQ(screen->rows()[0].message, "QR:" + receipt);
    EXPECT_EQ(screen->rows()[0].summaColor, QColor(200, 3, 3));
}

TEST_F(SmsHistoryScreenTest, TheListFollowsATextQueuedAndARunThatOnlyChangedItsState)
{
    auto* screen = new SmsHistoryViewController(stores());
    NavigationController navigation(screen);
    navigation.resize(375, 667);
    navigation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigation));

    device->engine().synchronizePasteboardText(QStringLiteral("Ваш код 4821"));
    ASSERT_TRUE(waitUntil([&] { return screen->rows().size() == 1; }, 5000)) << "the queued text is listed";
    EXPECT_EQ(screen->rows()[0].summa, Localized("ИсторияОбработкиСМС_Вочереди"));

    auto outcome = std::make_shared<OutcomeDelegate>();
    device->startSync(outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome->outcome.has_value(); }, 30000));
    EXPECT_EQ(outcome->outcome, true);
    EXPECT_TRUE(waitUntil([&] { return screen->rows()[0].summa == Localized("ИсторияОбработкиСМС_Игнор"); }, 5000))
        << "the service ignored the code, and the row says so";
}

TEST_F(SmsHistoryScreenTest, WithImportOffTheNoticeLeadsToTheSettings)
{
    SmsSynchronizationSettings::shared().setEnabled(false);
    auto* screen = new SmsHistoryViewController(stores());
    NavigationController navigation(screen);
    navigation.resize(375, 667);
    navigation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigation));
    EXPECT_TRUE(screen->notice()->isVisible());
    EXPECT_FALSE(screen->hint()->isVisible());
    NavigationController* sheet = openSettingsFromTheNotice(*screen);
    ASSERT_NE(sheet, nullptr);
    auto* settings = qobject_cast<SmsHistorySettingsViewController*>(sheet->topViewController());
    ASSERT_NE(settings, nullptr);

    // Switching import on there fills the places and shows the how-to.
    TableView* table = settings->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({0, 0}).center());
    EXPECT_TRUE(SmsSynchronizationSettings::shared().enabled());
    EXPECT_TRUE(SmsSynchronizationSettings::shared().remoteSynchronizationEnabled());
    EXPECT_NE(settings->smsHowTo(), nullptr);
}

// The settings sheet has a way back on its bar, as the tablet's popovers have.
TEST_F(SmsHistoryScreenTest, TheSettingsSheetClosesWithTheCancelOnItsBar)
{
    SmsSynchronizationSettings::shared().setEnabled(false);
    auto* screen = new SmsHistoryViewController(stores());
    NavigationController navigation(screen);
    navigation.resize(768, 700);
    navigation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigation));
    NavigationController* sheet = openSettingsFromTheNotice(*screen);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QToolButton* cancel = nullptr;
    for (auto* button : sheet->navigationBar()->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->defaultAction() &&
            button->defaultAction()->objectName() == QLatin1String("cancelBarButton"))
            cancel = button;
    }
    ASSERT_NE(cancel, nullptr) << "the sheet's bar has Cancel";
    EXPECT_EQ(cancel->text(), Localized("Отмена"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return screen->presentedViewController() == nullptr; }, 5000));
}

// The second place chosen in its picker the same as the first: the alert says so (no title, one
// button) and no text goes to the service until one of the two is changed.
TEST_F(SmsHistoryScreenTest, TheSamePlaceTwiceRaisesTheCollisionAlertUntilOneIsChanged)
{
    auto* screen = new SmsHistorySettingsViewController(stores());
    NavigationController navigation(screen);
    navigation.resize(375, 667);
    navigation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigation));
    const auto chooseSecondPlace = [&](const QString& name) {
        TableView* table = screen->tableView();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rectForRow({4, 0}).center());
        auto* sheet = qobject_cast<NavigationController*>(screen->presentedViewController()); // the tablet's popover
        ASSERT_NE(sheet, nullptr);
        auto* picker = qobject_cast<SelectRepositoryViewController*>(sheet->topViewController());
        ASSERT_NE(picker, nullptr);
        auto* list = picker->findChild<TableView*>();
        ASSERT_NE(list, nullptr);
        const qsizetype row = rowsOf(list).indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rectForRow({0, int(row)}).center());
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(SmsSynchronizationSettings::shared().remoteSynchronizationEnabled());

    chooseSecondPlace(QStringLiteral("Cash"));
    ASSERT_TRUE(waitUntil([&] { return !alerts.visible().empty(); }, 5000));
    const AlertRequest& alert = alerts.alert(alerts.visible().back());
    EXPECT_TRUE(alert.title.isEmpty());
    EXPECT_EQ(alert.message, Localized("КоллизияИсточниковОбработкиСМС"));
    ASSERT_EQ(alert.buttons.size(), 1u);
    EXPECT_EQ(alert.buttons.front().title, Localized("OK"));
    EXPECT_FALSE(SmsSynchronizationSettings::shared().remoteSynchronizationEnabled());
    alerts.press(alerts.visible().back(), alert.buttons.front().title);

    chooseSecondPlace(QStringLiteral("Card"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts.visible().empty());
    EXPECT_EQ(alerts.all().size(), 1u);
    EXPECT_TRUE(SmsSynchronizationSettings::shared().remoteSynchronizationEnabled());
}

TEST_F(SmsHistoryScreenTest, TheTabletIntroductionClosesTurnsIntoTheSettingsOrRunsNothingWhenItsWindowCloses)
{
    ViewController root;
    root.resize(1024, 768);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    DesktopUrlRecorder desktop;
    const std::vector<QUrl>& opened = desktop.received;
    const auto introduction = [&](NewSmsFeatureIPadFlow& flow, int& completions) {
        flow.configureCompletion(root, [&completions] { ++completions; });
        EXPECT_NE(flow.presentedController(), nullptr);
        return qobject_cast<NewSmsFeatureScreen*>(flow.presentedController()->topViewController());
    };

    // Outside the link: closed, completion run. The link opens the parser's page only.
    NewSmsFeatureIPadFlow outside(stores());
    int completions = 0;
    NewSmsFeatureScreen* screen = introduction(outside, completions);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->isVisible(); }, 5000));
    const LinkedText text =
        LinkedText::parse(screen->textView()->toPlainText().isEmpty() ? QString() : Localized("НоваяФункцияСМС_Текст"));
    QTest::mouseClick(screen->textView()->viewport(), Qt::LeftButton, {},
                      screen->textView()->characterRect(text.linkStart).center());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].query(), QStringLiteral("module=v2_aboutParser"));
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    QTest::mouseClick(screen->textView()->viewport(), Qt::LeftButton, {},
                      screen->textView()->characterRect(0).center());
    ASSERT_TRUE(waitUntil([&] { return completions == 1; }, 5000));
    EXPECT_EQ(outside.presentedController(), nullptr);

    // Now: the sheet becomes the settings, with its bar; no completion.
    NewSmsFeatureIPadFlow now(stores());
    completions = 0;
    screen = introduction(now, completions);
    ASSERT_TRUE(waitUntil([&] { return screen->isVisible(); }, 5000));
    screen->nowButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] {
            return now.presentedController() &&
                qobject_cast<SmsHistorySettingsViewController*>(now.presentedController()->topViewController());
        },
        5000));
    EXPECT_EQ(completions, 0);
    now.dismissPopoverWithCompletion({});
    ASSERT_TRUE(waitUntil([&] { return root.presentedViewController() == nullptr; }, 5000));

    // The window closed by its button: nothing runs.
    NewSmsFeatureIPadFlow closed(stores());
    completions = 0;
    screen = introduction(closed, completions);
    ASSERT_TRUE(waitUntil([&] { return screen->isVisible(); }, 5000));
    screen->window()->close();
    ASSERT_TRUE(waitUntil([&] { return closed.presentedController() == nullptr; }, 5000));
    spinEventLoop(50);
    EXPECT_EQ(completions, 0);
}

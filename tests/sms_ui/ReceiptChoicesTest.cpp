// The operation screen's receipt choices, headless, against the stand-in service: a tap on the
// receipt label opens the menu; without a camera both camera choices answer with the alert, with
// one the code read goes to the engine and the photo taken is uploaded; a picked receipt photo is
// uploaded while the label waits, disabled, and the label comes back with the service's answer
// shown; a picked file that holds no picture is refused before any upload.
#include "smsimport/ui/receipt/ReceiptChoices.h"

#include "FakeCamera.h"
#include "QRFixtures.h"
#include "entry/SavedSelections.h"
#include "entry/ui/FinanceViewController.h"
#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "smsimport/ui/receipt/SendReceiptController.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "support/EventLoop.h"
#include "support/ReplacedFile.h"
#include "support/ScratchDir.h"
#include "sync_engine/EngineHarness.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using ReceiptChoicesTest = EngineTest;

TEST_F(ReceiptChoicesTest, TheLabelOffersTheChoicesAndAPickedPhotoIsUploadedWhileItWaits)
{
    Localization::setLanguage(QStringLiteral("ru"));
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    setCurrentUserIdentString(anna.engine().userIdentString());
    UICoreDataStorage storage(anna.directory(), anna.writer());
    UICoreDataManage lookups(anna.directory());
    SavedSelections selections(UserDefaults::standard());
    auto* finance = new FinanceViewController(
        {storage, lookups, selections, UserDefaults::standard(), [] { return true; }, [] { return false; }},
        ScreenPresenter::Idiom::phone);
    NavigationController navigation(finance);
    navigation.resize(375, 667);
    navigation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigation));
    QStringList codes;
    auto counts = std::make_shared<FakeCamera::Counts>();
    FakeCamera* camera = nullptr; // none until the test plugs one in
    bool cameraThere = false;
    new ReceiptChoices(*finance, ScreenPresenter::Idiom::phone,
                       {storage, [&](const QString& code) { codes << code; }, [] {},
                        [&]() -> std::unique_ptr<CameraFrameSource> {
                            if (!cameraThere)
                                return nullptr;
                            auto made = std::make_unique<FakeCamera>(counts);
                            camera = made.get();
                            return made;
                        }});
    QWidget* label = finance->receiptLabel();
    ASSERT_TRUE(label->isVisible()); // the expense tab

    // Both camera choices meet the missing camera; the menu is gone before the alert.
    for (const char* choice : {"qrCameraButton", "cameraButton"}) {
        SCOPED_TRACE(choice);
        const size_t alertsBefore = alerts.all().size();
        QTest::mouseClick(label, Qt::LeftButton);
        auto* menu = qobject_cast<SendReceiptController*>(navigation.topViewController());
        ASSERT_NE(menu, nullptr);
        menu->findChild<QPushButton*>(QLatin1String(choice))->click();
        ASSERT_TRUE(waitUntil([&] { return alerts.all().size() == alertsBefore + 1; }, 5000));
        EXPECT_EQ(alerts.alert(alerts.all().back()).title, Localized("Camera is not available"));
        EXPECT_EQ(navigation.topViewController(), finance);
    }
    EXPECT_TRUE(codes.isEmpty());

    // With a camera: a code read goes to the engine; a photo taken is uploaded while the label waits.
    cameraThere = true;
    const auto chooseFromMenu = [&](const char* choice) {
        QTest::mouseClick(label, Qt::LeftButton);
        auto* menu = qobject_cast<SendReceiptController*>(navigation.topViewController());
        ASSERT_NE(menu, nullptr);
        menu->findChild<QPushButton*>(QLatin1String(choice))->click();
        ASSERT_TRUE(waitUntil([&] { return counts->started; }, 5000));
    };
    chooseFromMenu("qrCameraButton");
    camera->show(qrfixtures::qrImage(qrfixtures::firstReceipt));
    ASSERT_TRUE(waitUntil([&] { return finance->presentedViewController() == nullptr; }, 30000));
    EXPECT_EQ(codes, QStringList{qrfixtures::firstReceipt});
    EXPECT_FALSE(counts->started);

    size_t alertsBefore = alerts.all().size();
    qsizetype uploads = service.log().entries("receiptUpload").size();
    chooseFromMenu("cameraButton");
    auto* holder = qobject_cast<NavigationController*>(finance->presentedViewController());
    ASSERT_NE(holder, nullptr);
    auto* shutter = holder->topViewController()->findChild<QPushButton*>(QStringLiteral("shutterButton"));
    ASSERT_NE(shutter, nullptr);
    EXPECT_FALSE(shutter->isEnabled()) << "no picture yet";
    camera->show(qrfixtures::blank());
    ASSERT_TRUE(shutter->isEnabled());
    shutter->click();
    ASSERT_TRUE(waitUntil([&] { return !label->isEnabled(); }, 30000));
    EXPECT_EQ(finance->presentedViewController(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return label->isEnabled(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return alerts.all().size() == alertsBefore + 1; }, 5000));
    EXPECT_TRUE(alerts.alert(alerts.all().back()).message.startsWith(Localized("Чек успешно загружен")));
    EXPECT_EQ(service.log().entries("receiptUpload").size(), uploads + 1);

    // A picked photo: redrawn, uploaded, the label disabled until the answer came.
    ScratchDir dir;
    const QString path = dir.file(QStringLiteral("receipt.png"));
    ASSERT_TRUE(replaceFileContent(path, qrfixtures::encoded(qrfixtures::qrImage(qrfixtures::firstReceipt), "PNG")));
    alertsBefore = alerts.all().size();
    finance->findChild<ReceiptChoices*>()->uploadPictureFile(path);
    ASSERT_TRUE(waitUntil([&] { return !label->isEnabled(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return label->isEnabled(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return alerts.all().size() == alertsBefore + 1; }, 5000));
    EXPECT_TRUE(alerts.alert(alerts.all().back()).message.startsWith(Localized("Чек успешно загружен")));
    const QByteArray form = service.log().entries("receiptUpload").last().body;
    EXPECT_TRUE(form.contains("checkFile="));
    EXPECT_TRUE(QFile::exists(path)) << "the picked file is the user's: only the made copy goes";

    // A picked file that is no picture is refused before any upload.
    const QString text = dir.file(QStringLiteral("notes.png"));
    ASSERT_TRUE(replaceFileContent(text, "Покупка 120 RUB"));
    uploads = service.log().entries("receiptUpload").size();
    bool prepared = false;
    finance->findChild<ReceiptChoices*>()->uploadPictureFile(text, [&] { prepared = true; });
    ASSERT_TRUE(waitUntil([&] { return prepared; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return alerts.all().size() == alertsBefore + 2; }, 5000));
    EXPECT_EQ(alerts.alert(alerts.all().back()).message, Localized("Загруженный файл не является картинкой."));
    EXPECT_EQ(service.log().entries("receiptUpload").size(), uploads);
    EXPECT_TRUE(label->isEnabled());
    setCurrentUserIdentString(QString());
}

// Receipt codes read from a live camera, with frames drawn by the QR writer: one frame is read at
// a time and the others dropped, the first code of the first frame holding one is taken and
// later frames are ignored until reading starts again; without a camera the alert shows and no
// camera screen opens (the system camera too, on a machine without one). A receipt photo is made
// ready for its upload at the service's size, in a file only its owner reads.
#include "smsimport/ui/camera/QRCodeFlow.h"

#include "FakeCamera.h"
#include "QRFixtures.h"
#include "fakes/RecordingAlertPresenter.h"
#include "platform/Localization.h"
#include "platform/ui/ViewController.h"
#include "smsimport/ui/camera/QRCodeWindow.h"
#include "smsimport/ui/camera/SystemCamera.h"
#include "smsimport/ui/receipt/ReceiptPhoto.h"
#include "support/EventLoop.h"
#include "support/ReplacedFile.h"
#include "support/ScratchDir.h"

#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace qrfixtures;

TEST(CameraReadingTest, OneFrameAtATimeAndOnlyTheFirstCodeUntilReadingStartsAgain)
{
    auto counts = std::make_shared<FakeCamera::Counts>();
    auto* camera = new FakeCamera(counts);
    QRCodeWindow reader{std::unique_ptr<CameraFrameSource>(camera)};
    QStringList taken;
    reader.setDone([&](const QString& code) { taken << code; });
    QWidget host;
    reader.startReading(host);
    ASSERT_TRUE(counts->started);

    // Frames that arrive while one is being read are dropped unconverted.
    for (int i = 0; i < 3; ++i)
        camera->show(blank());
    ASSERT_TRUE(waitUntil([&] { return counts->converted == 1; }, 30000));
    spinEventLoop(20);
    EXPECT_EQ(counts->converted, 1);
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_FALSE(reader.found());

    // A frame with two codes, streamed as a camera does, gives the first; later frames are not
    // even read.
    const QImage two = sideBySide(qrImage(firstReceipt), qrImage(secondReceipt));
    ASSERT_TRUE(waitUntil(
        [&] {
            camera->show(two);
            return !taken.isEmpty();
        },
        30000));
    EXPECT_EQ(taken, QStringList{firstReceipt});
    EXPECT_TRUE(reader.found());
    const int convertedWhenFound = counts->converted;
    camera->show(qrImage(secondReceipt));
    spinEventLoop(50);
    EXPECT_EQ(counts->converted, convertedWhenFound);
    EXPECT_EQ(taken.size(), 1);

    // Reading again takes a new code; stopping ends the frames.
    reader.startReading(host);
    camera->show(qrImage(secondReceipt));
    ASSERT_TRUE(waitUntil([&] { return taken.size() == 2; }, 30000));
    EXPECT_EQ(taken.last(), secondReceipt);
    reader.stopReading();
    EXPECT_FALSE(counts->started);
}

TEST(CameraReadingTest, WithoutACameraTheAlertShowsAndNoCameraScreenOpens)
{
    Localization::setLanguage(QStringLiteral("ru"));
    RecordingAlertPresenter alerts;
    ViewController from;
    bool handed = false;
    QRCodeFlow::showQRCodeCamera(
        from, ScreenPresenter::Idiom::phone, [] { return nullptr; }, [&](const QString&) { handed = true; });
    ASSERT_TRUE(waitUntil([&] { return !alerts.all().empty(); }, 5000));
    const AlertRequest& alert = alerts.alert(alerts.all().back());
    EXPECT_EQ(alert.title, Localized("Camera is not available"));
    EXPECT_EQ(alert.buttons.size(), 1u);
    EXPECT_EQ(from.presentedViewController(), nullptr);
    EXPECT_FALSE(handed);
}

TEST(ReceiptPhotoTest, APhotoIsRedrawnAtTheUploadSizeInAPrivateFileAndNoPictureGivesNothing)
{
    ScratchDir dir;
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(Qt::gray);
    const struct {
        const char* name;
        QByteArray bytes;
        bool picture;
    } cases[] = {
        {"large JPEG", encoded(large, "JPG"), true},
        {"small PNG", encoded(qrImage(firstReceipt), "PNG"), true},
        {"empty file", QByteArray(""), false},
        {"not a picture", QByteArray("%PDF-1.4\n\x01\x02"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromUtf8(c.name));
        ASSERT_TRUE(replaceFileContent(path, c.bytes));
        const std::optional<QString> prepared = ReceiptPhoto::writeForUpload(path);
        ASSERT_EQ(prepared.has_value(), c.picture);
        if (!prepared)
            continue;
        QImageReader reader(*prepared);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), QSize(600, 900));
        EXPECT_EQ(QFile::permissions(*prepared) &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
        QFile::remove(*prepared);
    }
}

TEST(CameraReadingTest, TheSystemCameraGivesEitherTheCameraScreenOrTheAlert)
{
    Localization::setLanguage(QStringLiteral("ru"));
    RecordingAlertPresenter alerts;
    ViewController from;
    const bool hasCamera = SystemCamera::create() != nullptr;
    QRCodeFlow::showQRCodeCamera(from, ScreenPresenter::Idiom::tablet, SystemCamera::create, [](const QString&) {});
    if (hasCamera) {
        ASSERT_NE(from.presentedViewController(), nullptr);
        from.dismiss();
    } else {
        ASSERT_TRUE(waitUntil([&] { return !alerts.all().empty(); }, 5000));
        EXPECT_EQ(alerts.alert(alerts.all().back()).title, Localized("Camera is not available"));
    }
}

// Receipt codes read from picked pictures (fixtures drawn with the QR writer): a picture with
// one code hands it on, with two the first, and with none, an empty file or a file that is no
// picture, the "not recognised" alert shows and nothing is handed on.
#include "smsimport/ui/receipt/QRPhotoPicker.h"

#include "QRFixtures.h"
#include "fakes/RecordingAlertPresenter.h"
#include "platform/Localization.h"
#include "support/EventLoop.h"
#include "support/ReplacedFile.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

using namespace qrfixtures;

TEST(QRPhotoPickerTest, TheFirstCodeOfAPictureIsHandedOnAndBadPicturesGetTheAlert)
{
    Localization::setLanguage(QStringLiteral("ru"));
    RecordingAlertPresenter alerts;
    ScratchDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        QString code; // null: none handed on, the alert shows
    } cases[] = {
        {"one code", encoded(qrImage(firstReceipt), "PNG"), firstReceipt},
        {"one code as JPEG", encoded(qrImage(secondReceipt), "JPG"), secondReceipt},
        {"two codes", encoded(sideBySide(qrImage(firstReceipt), qrImage(secondReceipt)), "PNG"), firstReceipt},
        {"no code", encoded(blank(), "PNG"), QString()},
        {"empty file", QByteArray(""), QString()},
        {"not a picture", QByteArray("Покупка 120 RUB\n\x01\x02\x03"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromUtf8(c.name));
        ASSERT_TRUE(replaceFileContent(path, c.bytes));
        QStringList handed;
        QRPhotoPicker picker([&](const QString& code) { handed << code; });
        const size_t alertsBefore = alerts.all().size();
        bool done = false;
        picker.readFile(path, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }, 60000));
        if (c.code.isNull()) {
            ASSERT_TRUE(waitUntil([&] { return alerts.all().size() == alertsBefore + 1; }, 5000));
            EXPECT_TRUE(handed.isEmpty());
            EXPECT_EQ(alerts.alert(alerts.all().back()).message, Localized("QR код не распознан"));
        } else {
            EXPECT_EQ(handed, QStringList{c.code});
            spinEventLoop(20); // an alert would be on its way to the main thread by now
            EXPECT_EQ(alerts.all().size(), alertsBefore);
        }
    }
}

// Receipt codes read from picked pictures: fixtures drawn here with the QR writer; a picture with
// one code hands it on, with two the first, and with none, an empty file or a file that is no
// picture, the "not recognised" alert shows and nothing is handed on.
#include "smsimport/ui/QRPhotoPicker.h"

#include "fakes/RecordingAlertPresenter.h"
#include "platform/Localization.h"
#include "support/EventLoop.h"
#include "support/ScratchDir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

const QString first = QStringLiteral("t=20240308T1200&s=250.00&fn=1&i=2&fp=3&n=1");
const QString second = QStringLiteral("t=20240309T0900&s=10.00&fn=4&i=5&fp=6&n=1");

QImage qrImage(const QString& text)
{
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text.toStdString(), 240, 240);
    const auto matrix = ZXing::ToMatrix<uint8_t>(bits);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.scanLine(y)[x] = matrix.get(x, y);
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage sideBySide(const QImage& left, const QImage& right)
{
    QImage both(left.width() + right.width() + 40, std::max(left.height(), right.height()), QImage::Format_Grayscale8);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + 40, 0, right);
    return both;
}

QImage blank()
{
    QImage image(300, 300, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    return image;
}

} // namespace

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
        {"one code", png(qrImage(first)), first},
        {"one code as JPEG", [] {
             QByteArray bytes;
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             qrImage(second).save(&buffer, "JPG", 90);
             return bytes;
         }(), second},
        {"two codes", png(sideBySide(qrImage(first), qrImage(second))), first},
        {"no code", png(blank()), QString()},
        {"empty file", QByteArray(), QString()},
        {"not a picture", QByteArray("Покупка 120 RUB\n\x01\x02\x03"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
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

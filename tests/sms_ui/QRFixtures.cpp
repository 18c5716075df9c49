/*
 * Draws receipt QR pictures for tests. qrImage encodes text with the ZXing QR writer into an 8-bit
 * grey QImage. sideBySide and blank build two-code and code-free pictures. encoded turns any of
 * them into file bytes in a chosen format.
 */
#include "QRFixtures.h"

#include <QBuffer>
#include <QPainter>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace qrfixtures {

const QString firstReceipt = QStringLiteral("t=20240308T1200&s=250.00&fn=1&i=2&fp=3&n=1");
const QString secondReceipt = QStringLiteral("t=20240309T0900&s=10.00&fn=4&i=5&fp=6&n=1");

QImage qrImage(const QString& text)
{
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text.toStdString(), 240, 240);
    // The byte matrix already holds grey levels, so each value is copied straight into one pixel.
    const auto matrix = ZXing::ToMatrix<uint8_t>(bits);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.scanLine(y)[x] = matrix.get(x, y);
    return image;
}

QImage sideBySide(const QImage& left, const QImage& right)
{
    // A 40-pixel gap separates the two images; for example, two 240-wide images give a 520-wide
    // canvas.
    QImage both(left.width() + right.width() + 40, std::max(left.height(), right.height()), QImage::Format_Grayscale8);
    // A new QImage's pixels are uninitialised, so the gap and any space below the shorter image
    // must be painted white.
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

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 matters only for lossy formats such as JPG.
    image.save(&buffer, format, 90);
    return bytes;
}

} // namespace qrfixtures

/*
 * Decodes the picture bytes with Qt, converts the image to 8-bit gray and has ZXing search it for
 * QR codes only, in its try-harder mode. Results that ZXing marks invalid are dropped. `read`
 * tells bytes that are no picture (nullopt) apart from a picture with no codes in it (empty list).
 */
#include "smsimport/ui/camera/QRCodeImageReader.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>

std::optional<QStringList> QRCodeImageReader::read(const QByteArray& picture)
{
    QImage image;
    if (picture.isEmpty() || !image.loadFromData(picture))
        return std::nullopt;
    return readImage(image);
}

QStringList QRCodeImageReader::readImage(const QImage& image)
{
    if (image.isNull())
        return {};
    // Grayscale8 stores one byte per pixel, which matches ZXing's Lum format.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Results found =
        ZXing::ReadBarcodes(ZXing::ImageView(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                             int(gray.bytesPerLine())),
                            hints);
    QStringList codes;
    for (const ZXing::Result& code : found) {
        if (code.isValid())
            codes.append(QString::fromStdString(code.text()));
    }
    return codes;
}

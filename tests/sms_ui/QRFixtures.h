#pragma once
// Receipt code pictures drawn with the QR writer, for the photo and camera tests.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace qrfixtures {

extern const QString firstReceipt;
extern const QString secondReceipt;

QImage qrImage(const QString& text);
QImage sideBySide(const QImage& left, const QImage& right);
QImage blank();
QByteArray encoded(const QImage& image, const char* format);

} // namespace qrfixtures

#pragma once
// Finds the QR codes in a picture (a picked file's bytes or a camera frame), in the order the
// decoder reports them. Pure and slow on large pictures: run it off the UI thread.
#include <QByteArray>
#include <QStringList>

#include <optional>

class QImage;

class QRCodeImageReader {
public:
    // The codes' texts; nothing when the bytes are no picture Qt can read.
    static std::optional<QStringList> read(const QByteArray& picture);
    // The codes' texts in a picture already decoded; none for a null picture.
    static QStringList readImage(const QImage& image);
};

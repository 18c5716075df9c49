#pragma once
// Finds the QR codes in a picture file's bytes, in the order the decoder reports them. Pure and
// slow on large photos: run it off the UI thread.
#include <QByteArray>
#include <QStringList>

#include <optional>

class QRCodeImageReader {
public:
    // The codes' texts; nothing when the bytes are no picture Qt can read.
    static std::optional<QStringList> read(const QByteArray& picture);
};

#pragma once
// A receipt photo made ready for the upload: redrawn at 600 × 900 (the service reads receipts at
// that size), encoded as JPEG and written to a temporary file only this user can read. Pure and
// slow on large photos: run it off the UI thread.
#include <QString>

#include <optional>

class QImage;

class ReceiptPhoto {
public:
    // The file's path; nothing when the picture is null or the file cannot be written.
    static std::optional<QString> writeForUpload(const QImage& picture);
    // The same for a picture file; nothing when it holds no picture.
    static std::optional<QString> writeForUpload(const QString& picturePath);
};

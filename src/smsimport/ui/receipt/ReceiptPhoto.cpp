#include "smsimport/ui/receipt/ReceiptPhoto.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryFile>

namespace {

const QSize uploadSize(600, 900);

} // namespace

std::optional<QString> ReceiptPhoto::writeForUpload(const QImage& picture)
{
    if (picture.isNull())
        return std::nullopt;
    const QImage sized = picture.scaled(uploadSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A temporary file is made readable by its owner only; the upload deletes it when it ends.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/receipt-XXXXXX.jpg"));
    file.setAutoRemove(false);
    if (!file.open())
        return std::nullopt;
    if (!sized.save(&file, "JPG", 80)) {
        file.remove();
        return std::nullopt;
    }
    return file.fileName();
}

std::optional<QString> ReceiptPhoto::writeForUpload(const QString& picturePath)
{
    // Decoded straight at the upload's size: a large photo need not fit in memory whole.
    QImageReader reader(picturePath);
    reader.setAutoTransform(true);
    reader.setScaledSize(uploadSize);
    return writeForUpload(reader.read());
}

/*
 * Reads a QR code from a picture file: `pick` opens the file dialog, and `readFile` reads and
 * decodes the file on a worker thread. `deliver` then runs on the main thread and either passes
 * the first code to `onCode_` or shows the "not recognised" alert over the screen that opened the
 * dialog.
 */
#include "smsimport/ui/receipt/QRPhotoPicker.h"

#include "foundation/AlertHelper.h"
#include "platform/Localization.h"
#include "platform/OffMainThread.h"
#include "platform/ui/ViewController.h"
#include "smsimport/ui/camera/QRCodeImageReader.h"
#include "smsimport/ui/receipt/PictureFileDialog.h"

#include <QFile>

QRPhotoPicker::QRPhotoPicker(std::function<void(const QString&)> onCode, QObject* parent)
    : QObject(parent)
    , onCode_(std::move(onCode))
{
}

void QRPhotoPicker::pick(ViewController& from)
{
    // Kept for the alert; the QPointer turns null if the screen goes away first.
    from_ = &from;
    PictureFileDialog::open(from, this, [this](const QString& path) { readFile(path); });
}

void QRPhotoPicker::readFile(const QString& path, std::function<void()> finished)
{
    OffMainThread::onPool(
        this,
        [path] {
            QFile file(path);
            // A file that cannot be opened yields nullopt, the same as bytes that are no picture,
            // so both get the alert.
            return file.open(QIODevice::ReadOnly) ? QRCodeImageReader::read(file.readAll()) : std::nullopt;
        },
        [this, finished](const std::optional<QStringList>& codes) {
            deliver(codes);
            if (finished)
                finished();
        },
        [finished](auto&&) {
            if (finished)
                finished();
        });
}

void QRPhotoPicker::deliver(const std::optional<QStringList>& codes)
{
    // Both nullopt and an empty list get the alert; when there are several codes, only the first
    // is used.
    if (!codes || codes->isEmpty()) {
        AlertHelper::showAlertFromWithMessage(from_, Localized(QStringLiteral("QR код не распознан")));
        return;
    }
    onCode_(codes->first());
}

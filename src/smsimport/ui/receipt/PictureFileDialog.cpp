/*
 * Opens a non-blocking file dialog over `over` that accepts one existing file, filtered to common
 * image types with an all-files fallback. The chosen path reaches `picked` through a Qt
 * connection.
 */
#include "smsimport/ui/receipt/PictureFileDialog.h"

#include <QFileDialog>

void PictureFileDialog::open(QWidget& over, const QObject* receiver, std::function<void(const QString&)> picked)
{
    auto* dialog = new QFileDialog(&over, QString(), QString(),
                                   QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp);;* (*)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // With `receiver` as the connection's context, Qt drops the connection once `receiver` is
    // destroyed, so `picked` is then never called.
    QObject::connect(dialog, &QFileDialog::fileSelected, receiver, std::move(picked));
    dialog->open();
}

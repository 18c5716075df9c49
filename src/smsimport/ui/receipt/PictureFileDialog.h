#pragma once
// The window-modal dialog in which a person picks one picture file (a receipt's photo or a
// picture holding its QR code); it deletes itself when closed.
#include <QString>

#include <functional>

class QObject;
class QWidget;

class PictureFileDialog {
public:
    // `picked` gets the chosen path, unless `receiver` is gone by then.
    static void open(QWidget& over, const QObject* receiver, std::function<void(const QString&)> picked);
};

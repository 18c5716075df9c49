#pragma once
// Images the screens load by name ("arrow_back.png", "line_gray2.png", ...), from the
// application's compiled-in resources; a name that is not there gives a null pixmap.
#include <QPixmap>
#include <QString>

class BundleImage {
public:
    static QPixmap named(const QString& name);
};

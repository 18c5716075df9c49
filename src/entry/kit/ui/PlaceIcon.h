#pragma once
// A place's icon as the service gave it (image file data), or the bundled "pl.png" for a place
// that has none or whose data is no image, so every place row shows an icon.
#include <QByteArray>
#include <QIcon>

class PlaceIcon {
public:
    static QIcon of(const QByteArray& iconData);
};

/*
 * Turns raw icon bytes into an icon, falling back to the bundled "pl.png" when the bytes do not
 * load as an image, empty bytes included.
 */
#include "entry/kit/ui/PlaceIcon.h"

#include "foundation/ui/BundleImage.h"

#include <QPixmap>

QIcon PlaceIcon::of(const QByteArray& iconData)
{
    QPixmap icon;
    return QIcon(icon.loadFromData(iconData) ? icon : BundleImage::named(QStringLiteral("pl.png")));
}

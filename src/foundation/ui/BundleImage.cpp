/*
 * Looks images up by plain file name under the resources' images prefix.
 */
#include "foundation/ui/BundleImage.h"

QPixmap BundleImage::named(const QString& name)
{
    return QPixmap(QStringLiteral(":/images/") + name);
}

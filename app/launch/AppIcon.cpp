/*
 * Loads the programs' icon from the SVG compiled into the Qt resources.
 */
#include "launch/AppIcon.h"

QIcon AppIcon::icon()
{
    return QIcon(QStringLiteral(":/icons/ledgerwick.svg"));
}

/*
 * Builds the screens' light face by family name at the given point size.
 */
#include "foundation/ui/LightFont.h"

QFont lightFont(int pointSize)
{
    QFont font(QStringLiteral("HelveticaNeue-Light"));
    font.setPointSize(pointSize);
    return font;
}

/*
 * Makes a push button that carries `text` and can be found by `name`.
 */
#include "platform/ui/NamedButton.h"

#include <QPushButton>

QPushButton* namedButton(const QString& text, const char* name, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

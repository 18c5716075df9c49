/*
 * Sets the login request and the open-app title through the localization lookup.
 */
#include "widget/ui/PleaseLoginView.h"

#include "platform/Localization.h"

#include <QLabel>
#include <QPushButton>

void PleaseLoginView::localize()
{
    label()->setText(Localized(QStringLiteral("Введите свой логин пароль в приложении")));
    button()->setText(Localized(QStringLiteral("Открыть приложение")));
}

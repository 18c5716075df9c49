/*
 * Sets the compact view's texts through the localization lookup. The button gets the open-app
 * title; the label either says how to reach the large widget, with that widget's localized name
 * filled in, or asks the user to log in.
 */
#include "widget/ui/CompactView.h"

#include "platform/Localization.h"

#include <QLabel>
#include <QPushButton>

void CompactView::localizeButton()
{
    button()->setText(Localized(QStringLiteral("Открыть приложение")));
}

void CompactView::localizeLabel(bool logged)
{
    label()->setText(logged ? Localization::format(QStringLiteral("Нажмите показать больше"),
                                                   {Localized(QStringLiteral("Показать большой виджет"))})
                            : Localized(QStringLiteral("Введите свой логин пароль в приложении")));
}

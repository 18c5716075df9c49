#pragma once
// Every text a person reads on screen at this moment, for the checks of the interface language:
// the titles of the windows, labels, buttons, tabs, the placeholders of fields, read-only texts,
// the rows and headers of lists and tables, and the menus on show. What a person typed into a
// field is theirs, and the service's message (in its sheet's browser) and pages (the account
// deletion) are the service's; neither is gathered. Each text comes with the class of the widget
// that shows it, to say where it was.
#include <QString>

#include <vector>

struct ShownText {
    QString text;
    QString where;
};

std::vector<ShownText> shownTexts();

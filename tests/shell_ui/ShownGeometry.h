#pragma once
// What a person would see spill or cut on screen at this moment, for the walks through every
// screen: a main window whose screens need more room than it has, a window over the main one (a
// popover, a picker, a sheet, a menu, an alert) that hangs outside it, a row's amount that is not
// painted whole (shortened, dropped, or clipped at the row's edge), a row that loses what says when
// it is, a row's title (beside no amount) or a label that is shortened or cut, a
// read-only text box that needs a scroll bar for its few lines, and a tab of the tab bar that
// something else covers. Each finding says where it was.
#include <QString>
#include <QStringList>

class QWidget;

QStringList spilledOrCut(const QWidget& mainWindow);

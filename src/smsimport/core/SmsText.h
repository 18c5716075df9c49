#pragma once
// The normal form of a bank SMS taken from the pasteboard: every run of line feeds, carriage
// returns, tabs and blanks is one blank, square brackets become round ones, and white space
// is trimmed at both ends (a text of white space only becomes empty).
#include <QString>

QString smsText(const QString& text);

#pragma once
// The signed decimal integer at the start of a text (after blanks, with an optional sign), as
// the service's codes and ids are read: 0 when the text does not start with a number; values
// beyond the 64-bit range stop at its ends.
#include <QString>

qint64 leadingInteger(const QString& text);

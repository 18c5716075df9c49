#pragma once
// The light face the screens use for plain text (lists, notes, hints), at a size in points.
#include <QFont>

QFont lightFont(int pointSize);

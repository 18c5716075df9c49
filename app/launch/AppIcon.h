#pragma once
// The programs' icon, drawn for this project: one SVG in the resources for both windows, and
// the same file installed beside the desktop entry.
#include <QIcon>

class AppIcon {
public:
    static QIcon icon();
};

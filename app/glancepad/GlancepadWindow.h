#pragma once
// The widget program's window: small and above the other windows, like a glance at the home
// screen. Empty for now: the widget's screens go in it.
#include <QWidget>

class GlancepadWindow final : public QWidget {
    Q_OBJECT
public:
    explicit GlancepadWindow(QWidget* parent = nullptr);
};

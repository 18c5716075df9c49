#pragma once
// Hides every window of the application but one (the main window) for a while: form sheets,
// popovers, alerts, waiting indicators and menus. A window shown while the curtain is drawn
// never reaches the screen. When the curtain is lifted the windows it hid come back as they
// were, typing and all; menus, which answer one click and are gone, are closed instead. Screens
// in a window the curtain hides hear nothing of it, as with a minimised window: nothing appears
// or disappears for them. Windows the caller keeps (the lock's own alerts) pass.
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

class WindowCurtain final : public QObject {
    Q_OBJECT
public:
    using Keep = std::function<bool(const QWidget& window)>;

    // The window that holds `content` stays (whichever window that is when the curtain is
    // drawn); `keep` lets other windows pass too.
    WindowCurtain(QWidget& content, Keep keep);

    void draw();
    void lift();
    bool isDrawn() const { return drawn_; }

    // True while a curtain hides `window` or is showing it again.
    static bool holds(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool passes(const QWidget& window) const;

    QWidget& content_;
    Keep keep_;
    bool drawn_ = false;
    // In the order they were first shown, so each comes back above the one it was opened over.
    std::vector<QPointer<QWidget>> held_;
};

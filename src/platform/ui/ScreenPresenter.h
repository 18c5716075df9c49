#pragma once
// Shows a secondary screen (a picker, a chooser) the way the device's idiom does it, so screens
// do not branch by hand: on a phone it is pushed onto the navigation stack of the screen that
// asks (or shown as a form sheet when that screen has none); on a tablet it opens as a popover of
// the given size at the widget it belongs to, with "Отмена" on the left of its bar unless the
// screen put a button there (a form sheet gets it when presented). A form sheet or popover holds
// the screen in a navigation container of its own, so its bar and its own pushes work there too.
#include <QSize>

class QWidget;
class ViewController;

class ScreenPresenter {
public:
    enum class Idiom { phone, tablet };

    explicit ScreenPresenter(Idiom idiom);

    // `screen` is owned by the presentation from here on.
    void show(ViewController& from, ViewController* screen, QSize popoverSize, QWidget* anchor) const;
    // Takes `screen` down again, however it was shown.
    static void close(ViewController& screen);
    // `next` takes the place of `current` where it is shown (owned from here on), with the same
    // way back: in a popover it gets the popover's "Отмена" too.
    static void replace(ViewController& current, ViewController* next);
    // "Отмена" on the left of the screen's bar, which takes it down however it is shown, unless
    // the screen put a button there itself.
    static void addCancel(ViewController* screen);

private:
    Idiom idiom_;
};

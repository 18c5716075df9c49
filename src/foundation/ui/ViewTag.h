#pragma once
// Small views added to labels and cells are found again by a number, as the screens expect
// (421 a list separator, 1235 an underline), so that adding one twice never leaves two.
class QWidget;

class ViewTag {
public:
    static constexpr int separatorLine = 421;
    static constexpr int underline = 1235;
    static constexpr int cellBackground = 1; // our own: a cell's background image

    static void set(QWidget* view, int tag);
    // The first direct child of `parent` with that tag, or none.
    static QWidget* viewWithTag(const QWidget* parent, int tag);
    // Deletes that child, if any.
    static void remove(const QWidget* parent, int tag);
};

#pragma once
// The push buttons an item delegate paints in a list's rows, and the one the mouse holds down: a
// press on a button holds it until the release, and that release clicks it when it lands on the
// same button of the same row. The delegate tells its buttons apart by numbers of its choosing.
#include <QPersistentModelIndex>
#include <QString>

#include <optional>

class QPainter;
class QRect;
class QWidget;

class RowButtonHold {
public:
    // Draws `button` of `row` in `rect` of the list `view`, sunken while it is held.
    void paint(QPainter* painter, const QWidget* view, const QRect& rect, const QString& title, const QModelIndex& row,
               int button) const;

    void press(const QModelIndex& row, int button);
    // Lets go of any button held, as a press elsewhere does.
    void drop();
    // Ends the hold on the release over `button` of `row` (none: beside every button); true when
    // that button was the one held, a click.
    bool release(const QModelIndex& row, std::optional<int> button);

    // The button held, if any, and its row.
    std::optional<int> button() const { return button_; }
    const QPersistentModelIndex& row() const { return row_; }

private:
    QPersistentModelIndex row_;
    std::optional<int> button_;
};

#pragma once
// The push buttons an item delegate paints in a list's rows, the one the mouse holds down and the
// one the keys are on: a press on a button holds it until the release, and that release clicks
// it when it lands on the same button of the same row; the button the keys are on is drawn with
// the focus frame while its list has the keys. The delegate tells its buttons apart by numbers of
// its choosing.
#include <QPersistentModelIndex>
#include <QString>

#include <optional>

class QPainter;
class QRect;
class QWidget;

// One painted button: its row and the delegate's number for it.
struct RowButtonRef {
    QPersistentModelIndex row;
    int button = 0;
    friend bool operator==(const RowButtonRef&, const RowButtonRef&) = default;
};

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

    // The button the keys are on; none while they are on the rows themselves, or once its row is gone.
    std::optional<RowButtonRef> focused() const;
    void setFocused(std::optional<RowButtonRef> focused) { focused_ = std::move(focused); }

private:
    QPersistentModelIndex row_;
    std::optional<int> button_;
    std::optional<RowButtonRef> focused_;
};

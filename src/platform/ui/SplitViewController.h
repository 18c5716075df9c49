#pragma once
// A container that shows screens side by side in fixed slots under a toolbar: a left and a right
// slot that share the width, or one centre slot in place of both. The toolbar carries a button at
// each end and, between them, the title of the screen in the left or centre slot. A screen put
// into a slot replaces the one there; a screen taken out is hidden and kept aside, still owned by
// the container, so whoever made it can put it back later or delete it.
#include "platform/ui/ViewController.h"

#include <optional>

class QLabel;
class QHBoxLayout;

class SplitViewController : public ViewController {
    Q_OBJECT
public:
    explicit SplitViewController(QWidget* parent = nullptr);

    // Empties the left and centre slots and shows `screen` on the left; its title is the toolbar's.
    void setLeftController(ViewController* screen);
    // Empties the right and centre slots and shows `screen` on the right (none: the slot is hidden).
    void setRightController(ViewController* screen);
    // Empties every slot and shows `screen` alone, `width` wide in the middle when given, else
    // over the whole width; its title is the toolbar's.
    void setCentrController(ViewController* screen, std::optional<int> width = std::nullopt);

    ViewController* leftController() const { return left_.screen; }
    ViewController* rightController() const { return right_.screen; }
    ViewController* centrController() const { return centre_.screen; }
    QWidget* leftView() const { return left_.view; }
    QWidget* rightView() const { return right_.view; }
    QWidget* centrView() const { return centre_.view; }
    QLabel* titleLabel() const { return titleLabel_; }

    // The toolbar's buttons at its two ends; the container takes them.
    void setToolBarButtons(QWidget* leading, QWidget* trailing);
    // Takes `screen` out of whichever slot shows it; it stays with the container, hidden.
    void unplugChildController(ViewController* screen);

protected:
    // The container keeps `screen`, hidden, until it is put into a slot or deleted.
    void keepChildController(ViewController* screen);

private:
    struct Slot {
        QWidget* view = nullptr;
        QHBoxLayout* layout = nullptr;
        ViewController* screen = nullptr;
    };

    void putChildController(ViewController* screen, Slot& slot, std::optional<int> width = std::nullopt);
    void unplug(Slot& slot);

    QHBoxLayout* toolBar_;
    QLabel* titleLabel_;
    Slot left_;
    Slot right_;
    Slot centre_;
    QWidget* shelf_;
};

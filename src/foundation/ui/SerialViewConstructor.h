#pragma once
// Shared pieces of the screens' look: inner margins of text fields, the custom back button, the
// grey separator lines and white backgrounds of list cells. Phone and tablet differ where the
// screens did (isPad). Main thread only.
#include "platform/ui/TableDataSource.h"

class NavigationController;
class PopoverHolder;
class QLineEdit;
class QWidget;
class TableView;
class ViewController;

class SerialViewConstructor {
public:
    // An empty margin of `width` before (or after) the field's text.
    static void addPaddingToField(int width, QLineEdit* field);
    static void addPaddingToRightToField(int width, QLineEdit* field);

    // A button with "arrow_back.png" becomes the screen's left bar button: on a phone it pops
    // the top screen of `navigation`, on a tablet it dismisses `popover`.
    static void makeBackButtonForNavigationControllerOrPopoverControllerAndNavigationItem(
        NavigationController* navigation, PopoverHolder* popover, ViewController* item);

    // A grey line along the bottom of every cell but the last row's (the tables that use it have
    // one section); tagged 421.
    static void setSeparatorLineInTableViewForCellAtIndexPath(TableView* table, QWidget* cell,
                                                              const IndexPath& indexPath);
    // On a phone, a cell without a background gets "white_bg.png" reaching 5 points beyond it
    // on both sides; nothing on a tablet.
    static void makeBackgroundForCell(QWidget* cell);
};

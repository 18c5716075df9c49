/*
 * Look helpers for text fields, navigation items and table cells. Text padding replaces only one
 * side of a field's text margins. Cell decorations are AutoresizingImageViews tagged with ViewTag,
 * so they follow cell resizes, and the background is added once per cell.
 */
#include "foundation/ui/SerialViewConstructor.h"

#include "foundation/GlobalState.h"
#include "foundation/ui/AutoresizingImageView.h"
#include "foundation/ui/BundleImage.h"
#include "foundation/ui/PopoverHolder.h"
#include "foundation/ui/ViewTag.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>

void SerialViewConstructor::addPaddingToField(int width, QLineEdit* field)
{
    const QMargins margins = field->textMargins();
    // Only the left margin is replaced; e.g. margins (0,2,0,2) with width 10 become (10,2,0,2).
    field->setTextMargins(width, margins.top(), margins.right(), margins.bottom());
}

void SerialViewConstructor::addPaddingToRightToField(int width, QLineEdit* field)
{
    const QMargins margins = field->textMargins();
    field->setTextMargins(margins.left(), margins.top(), width, margins.bottom());
}

void SerialViewConstructor::makeBackButtonForNavigationControllerOrPopoverControllerAndNavigationItem(
    NavigationController* navigation, PopoverHolder* popover, ViewController* item)
{
    // The action is parented to the item, so it and its connection last as long as that screen.
    auto* back = new QAction(QIcon(BundleImage::named(QStringLiteral("arrow_back.png"))), QString(), item);
    QPointer<NavigationController> navigationTarget(navigation);
    QPointer<PopoverHolder> popoverTarget(popover);
    // Guarded pointers make a press after the navigation controller or holder is deleted do
    // nothing; isPad is checked at press time.
    QObject::connect(back, &QAction::triggered, item, [navigationTarget, popoverTarget] {
        if (isPad()) {
            if (popoverTarget)
                popoverTarget->dismiss();
        } else if (navigationTarget) {
            navigationTarget->popViewController();
        }
    });
    item->setLeftBarButtons({back});
}

void SerialViewConstructor::setSeparatorLineInTableViewForCellAtIndexPath(TableView* table, QWidget* cell,
                                                                          const IndexPath& indexPath)
{
    const TableDataSource* source = table->tableModel()->dataSource();
    // Rows are counted in section 0 whatever section the index path names; with 5 rows, row 4 gets
    // no line, and without a data source no row does.
    if (!source || indexPath.row == source->numberOfRowsInSection(0) - 1)
        return;
    const bool pad = isPad();
    const QRect frame(pad ? 2 : 7, cell->height() - 2, cell->width() - (pad ? 4 : 14), 1);
    // All three horizontal parts flex, so a wider cell spreads the change over both margins and
    // the width in proportion to their lengths.
    auto* line = new AutoresizingImageView(cell, frame,
                                           AutoresizingImageView::LeftMargin | AutoresizingImageView::Width |
                                               AutoresizingImageView::RightMargin | AutoresizingImageView::TopMargin);
    ViewTag::set(line, ViewTag::separatorLine);
    line->setPixmap(BundleImage::named(QStringLiteral("line_gray2.png")));
    line->show();
}

void SerialViewConstructor::makeBackgroundForCell(QWidget* cell)
{
    // The tag check makes repeated calls on a reused cell leave a single background.
    if (isPad() || ViewTag::viewWithTag(cell, ViewTag::cellBackground))
        return;
    auto* background =
        new AutoresizingImageView(cell, QRect(-5, 0, cell->width() + 10, cell->height()), AutoresizingImageView::Width);
    ViewTag::set(background, ViewTag::cellBackground);
    background->setPixmap(BundleImage::named(QStringLiteral("white_bg.png")));
    // Lowered beneath the cell's other children, so it stays behind the content.
    background->lower();
    background->show();
}

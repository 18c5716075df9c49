/*
 * View helpers shared by the screens: a separator image in a cell, and underlines drawn as thin
 * child widgets of a label. Underlines are tagged, so a second call replaces the first. Both
 * underline functions measure the text with the label's font and place the line by the label's
 * alignment. makeStrikeUnderFont works in the parent's coordinates through alignmentXRectInLabel;
 * underlineLabelText works directly in the label's own coordinates.
 */
#include "foundation/ui/BaseVCCategoryView.h"

#include "foundation/ui/AutoresizingImageView.h"
#include "foundation/ui/BundleImage.h"
#include "foundation/ui/ViewTag.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>

namespace {

// A line of the label's text colour, tagged as its underline.
void addUnderline(QLabel* label, const QRect& frame)
{
    // As the label's child, the line moves with the label and is deleted with it; it is filled
    // with the label's text colour.
    auto* line = new QWidget(label);
    ViewTag::set(line, ViewTag::underline);
    line->setGeometry(frame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, label->palette().color(QPalette::WindowText));
    line->setPalette(palette);
    line->show();
}

int textWidth(const QLabel* label)
{
    return QFontMetrics(label->font()).horizontalAdvance(label->text());
}

} // namespace

void BaseVCCategoryView::setSeparatorLineInCell(QWidget* cell)
{
    // With only the width and top margin flexible, the 20-point left and the right margin stay
    // fixed as the cell widens, and the line keeps its place just below the bottom edge.
    auto* line = new AutoresizingImageView(cell, QRect(20, cell->height(), 280, 1),
                                           AutoresizingImageView::Width | AutoresizingImageView::TopMargin);
    line->setPixmap(BundleImage::named(QStringLiteral("line_gray2.png")));
    line->show();
}

void BaseVCCategoryView::makeStrikeUnderFont(QLabel* label)
{
    removeStrikeUnderFont(label);
    // The text's rectangle for one line, in the label's frame.
    QRectF text(label->x(), label->y(), qMin(textWidth(label), label->width()), label->height());
    // A QRectF's right edge is x plus width, a QRect's one less, so only text as wide as the label
    // is repositioned by alignment; narrower text keeps the label's left edge.
    if (text.right() > label->geometry().right())
        text.moveLeft(alignmentXRectInLabel(text, label));
    // Subtracting the label's x turns the parent-based start into an offset inside the label.
    addUnderline(label, QRect(int(text.x()) - label->x(), label->height() - 5, int(text.width()), 1));
}

void BaseVCCategoryView::removeStrikeUnderFont(QLabel* label)
{
    ViewTag::remove(label, ViewTag::underline);
}

float BaseVCCategoryView::alignmentXRectInLabel(const QRectF& rect, const QLabel* label)
{
    // Only horizontal flags count, so AlignRight|AlignVCenter matches AlignRight; e.g. label x 10,
    // width 100, rect width 60 gives 30 centred and 50 right-aligned.
    const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    const double x = label->x();
    const double spare = label->width() - rect.width();
    if (horizontal == Qt::AlignLeft)
        return float(x);
    if (horizontal == Qt::AlignHCenter)
        return float(x + spare / 2);
    if (horizontal == Qt::AlignRight)
        return float(x + spare);
    return 0;
}

void BaseVCCategoryView::setHighlightedToNo(QAbstractButton* control)
{
    control->setDown(false);
}

void underlineLabelText(QLabel* label)
{
    ViewTag::remove(label, ViewTag::underline);
    const int width = textWidth(label);
    // E.g. a label 100 wide with text 60 wide, centred, gets x 20; text wider than the label gives
    // a negative x, since the width is not capped here.
    const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    int x = 0;
    if (horizontal == Qt::AlignHCenter)
        x = (label->width() - width) / 2;
    else if (horizontal == Qt::AlignRight)
        x = label->width() - width;
    addUnderline(label, QRect(x, label->height() - 2, width, 1));
}

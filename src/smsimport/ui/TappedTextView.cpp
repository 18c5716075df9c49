/*
 * Renders the parsed marked text into the edit's document as a plain run, a link run and a plain
 * run, and turns each mouse release into either the link callback or the outside callback,
 * depending on which character lies under it. `setLinkedText` and `setTextColor` both rebuild the
 * whole document from `text_` and `color_`, so they may be called in either order. `characterRect`
 * measures a single character from the cursor rectangles on either side of it.
 */
#include "smsimport/ui/TappedTextView.h"

#include "platform/ui/TextBoxHeight.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

const QColor linkColor(0, 122, 255);

} // namespace

TappedTextView::TappedTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFrameShape(QFrame::NoFrame);
    viewport()->setCursor(Qt::ArrowCursor);
    TextBoxHeight::followText(*this);
}

void TappedTextView::setLinkedText(const QString& marked)
{
    text_ = LinkedText::parse(marked);
    render();
}

void TappedTextView::setTextColor(const QColor& color)
{
    color_ = color;
    render();
}

void TappedTextView::render()
{
    // `clear()` drops the block that holds the alignment, so the alignment is saved here and put
    // back after the text is inserted.
    const Qt::Alignment alignment = this->alignment();
    clear();
    QTextCursor cursor(document());
    QTextCharFormat plain;
    if (color_.isValid())
        plain.setForeground(color_);
    QTextCharFormat link;
    link.setForeground(linkColor);
    link.setFontUnderline(true);
    link.setAnchor(true);
    // A tap is judged by the character's position against `text_`, not by this anchor; the href
    // only marks the run as a link.
    link.setAnchorHref(QStringLiteral("link"));
    if (!text_.hasLink()) {
        cursor.insertText(text_.shown, plain);
    } else {
        // Example: shown "Read the rules" with linkStart 9 and linkLength 5 gives "Read the "
        // plain, "rules" linked and an empty plain tail.
        cursor.insertText(text_.shown.left(text_.linkStart), plain);
        cursor.insertText(text_.shown.mid(text_.linkStart, text_.linkLength), link);
        cursor.insertText(text_.shown.mid(text_.linkStart + text_.linkLength), plain);
    }
    setAlignment(alignment);
}

QRect TappedTextView::characterRect(qsizetype index) const
{
    QTextCursor cursor(document());
    cursor.setPosition(int(index));
    const QRect before = cursorRect(cursor);
    cursor.setPosition(int(index) + 1);
    const QRect after = cursorRect(cursor);
    // When the next position wraps to another line, its left edge says nothing about this
    // character, so the width is estimated from the font's average character width.
    const int right = after.top() == before.top() ? after.left() : before.left() + fontMetrics().averageCharWidth();
    // The max keeps the rectangle from getting a negative width when the right edge is at or left
    // of the start.
    return QRect(before.topLeft(), QPoint(std::max(right - 1, before.left()), before.bottom()));
}

void TappedTextView::mousePressEvent(QMouseEvent* event)
{
    // Accepting without calling the base class keeps QTextEdit from selecting or moving a cursor
    // on a press.
    event->accept();
}

void TappedTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void TappedTextView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // hitTest works in document coordinates, so the scroll offsets are added to the viewport
    // point; with ExactHit it returns -1 when no character is under the point.
    const int position = document()->documentLayout()->hitTest(
        event->position().toPoint() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
        Qt::ExactHit);
    // A miss (-1) or a position past the text counts as a tap outside the link.
    if (position >= 0 && position < text_.shown.size() && text_.isInLink(position)) {
        if (onLink_)
            onLink_();
    } else if (onOutside_) {
        onOutside_();
    }
}

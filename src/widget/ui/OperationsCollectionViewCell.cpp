/*
 * Lays out a template button's icon and fits its title. elide reflows the title whenever the
 * title, the icon or the size changes, since each of these changes the room or the line count.
 */
#include "widget/ui/OperationsCollectionViewCell.h"

#include "widget/ui/GridButtonStyle.h"

#include <QLabel>
#include <QPixmap>
#include <QTextLayout>

#include <algorithm>

OperationsCollectionViewCell::OperationsCollectionViewCell(QWidget* parent)
    : QPushButton(parent)
    , icon_(new QLabel(this))
{
    // Clicks pass through the icon to the button.
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon_->setScaledContents(true);
    icon_->hide();
    GridButtonStyle::apply(*this, GridButtonStyle::grey(), 14, titleLeft);
}

void OperationsCollectionViewCell::setIcon(const QByteArray& png)
{
    QPixmap image;
    const bool shown = !png.isEmpty() && image.loadFromData(png);
    icon_->setPixmap(shown ? image : QPixmap());
    icon_->setVisible(shown);
    titleLeft_ = shown ? titleLeftWithIcon : titleLeft;
    // Reapplied because the left padding depends on whether an icon shows; the text is then fitted
    // to the new room.
    GridButtonStyle::apply(*this, GridButtonStyle::grey(), 14, titleLeft_);
    elide();
}

void OperationsCollectionViewCell::setTitle(const QString& title)
{
    title_ = title;
    setToolTip(title);
    elide();
}

void OperationsCollectionViewCell::elide()
{
    ensurePolished(); // the style sheet's font is the one drawn
    const QFontMetrics metrics = fontMetrics();
    const int room = width() - titleLeft_ - titleRight;
    // Example: a height of 40 with a line spacing of 17 gives 2 lines; a button lower than one
    // line still gets 1.
    const qsizetype lines = std::max(height() / metrics.lineSpacing(), 1);
    // Word by word onto the lines the button holds, a word wider than a line going on onto the next; the last line
    // takes the rest.
    QTextLayout layout(title_, font());
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    QStringList shown;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        // On the last allowed line, the rest of the title from that line's start is shortened to
        // the room, so no later lines are laid out.
        if (shown.size() + 1 == lines) {
            shown.append(metrics.elidedText(title_.mid(line.textStart()).trimmed(), Qt::ElideRight, room));
            break;
        }
        shown.append(title_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    setText(shown.join(QLatin1Char('\n')));
}

void OperationsCollectionViewCell::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    icon_->setGeometry(iconLeft, (height() - iconSize) / 2, iconSize, iconSize);
    elide();
}

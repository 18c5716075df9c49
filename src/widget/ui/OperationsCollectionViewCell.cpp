#include "widget/ui/OperationsCollectionViewCell.h"

#include "widget/ui/GridButtonStyle.h"

#include <QLabel>
#include <QPixmap>

OperationsCollectionViewCell::OperationsCollectionViewCell(QWidget* parent)
    : QPushButton(parent)
    , icon_(new QLabel(this))
{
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
    setText(fontMetrics().elidedText(title_, Qt::ElideRight, width() - titleLeft_ - titleRight));
}

void OperationsCollectionViewCell::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    icon_->setGeometry(iconLeft, (height() - iconSize) / 2, iconSize, iconSize);
    elide();
}

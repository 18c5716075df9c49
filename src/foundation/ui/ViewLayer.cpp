#include "foundation/ui/ViewLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QWidget>

#include <algorithm>

ViewLayer* ViewLayer::of(QWidget* view)
{
    if (auto* layer = qobject_cast<ViewLayer*>(view->graphicsEffect()))
        return layer;
    auto* layer = new ViewLayer(view);
    view->setGraphicsEffect(layer); // the view owns it from here
    return layer;
}

ViewLayer::ViewLayer(QWidget* view)
    : QGraphicsEffect(view)
{
}

void ViewLayer::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    update();
}

void ViewLayer::setBorderWidth(double width)
{
    borderWidth_ = width;
    update();
}

void ViewLayer::setBorderColor(const QColor& color)
{
    borderColor_ = color;
    update();
}

void ViewLayer::draw(QPainter* painter)
{
    if (cornerRadius_ <= 0.0 && borderWidth_ <= 0.0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap content = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    const double radius = std::max(cornerRadius_, 0.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(bounds, radius, radius);
    painter->setClipPath(outline);
    painter->drawPixmap(offset, content);
    if (borderWidth_ > 0.0) {
        // A pen strokes half inside and half outside its path: inset it by half its width so
        // the whole border lies inside the view, as a layer's does; mitred, so square corners
        // stay square.
        const double half = borderWidth_ / 2.0;
        const double innerRadius = std::max(radius - half, 0.0);
        painter->setPen(QPen(borderColor_, borderWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(bounds.adjusted(half, half, -half, -half), innerRadius, innerRadius);
    }
    painter->restore();
}

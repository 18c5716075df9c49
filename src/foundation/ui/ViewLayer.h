#pragma once
// The look a view's layer gives it: rounded corners and a border, set by the screens on any
// widget. Qt widgets paint their own backgrounds, so the rounding clips the whole view (its
// background and children) to the rounded rectangle; the border is drawn on top, inside the
// view's bounds. The layer is the widget's graphics effect, made on first use and owned by the
// widget; a view with no rounding and no border is drawn as it stands. Main thread only.
#include <QColor>
#include <QGraphicsEffect>

class QWidget;

class ViewLayer final : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
public:
    // The view's layer; the view gets one the first time it is asked for.
    static ViewLayer* of(QWidget* view);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);

protected:
    void draw(QPainter* painter) override;

private:
    explicit ViewLayer(QWidget* view);

    double cornerRadius_ = 0.0;
    double borderWidth_ = 0.0;
    QColor borderColor_ = Qt::black; // a layer's border is opaque black until set
};

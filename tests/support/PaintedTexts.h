#pragma once
// The texts a widget paints in a part of it, as its painting draws them (shortened ones with
// their "…"), as far as a person sees them: a text drawn partly outside that part, or partly
// outside the clip it was drawn under, is cut, and is not counted as painted. A paint device that
// keeps the texts drawn on it and nothing else.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStringList>
#include <QWidget>

class PaintedTexts final : public QPaintDevice {
public:
    // What `widget` paints whole inside `area` (its own coordinates), in the order it paints it.
    static QStringList of(QWidget& widget, const QRect& area)
    {
        PaintedTexts canvas(widget);
        canvas.engine_.area = area;
        widget.render(&canvas, area.topLeft(), QRegion(area), QWidget::DrawChildren);
        return canvas.engine_.texts;
    }

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The widget's own measures, so the texts are laid out as on the screen.
        switch (metric) {
        case PdmWidth:
            return widget_.width();
        case PdmHeight:
            return widget_.height();
        case PdmWidthMM:
            return widget_.widthMM();
        case PdmHeightMM:
            return widget_.heightMM();
        case PdmNumColors:
            return widget_.colorCount();
        case PdmDepth:
            return widget_.depth();
        case PdmDpiX:
            return widget_.logicalDpiX();
        case PdmDpiY:
            return widget_.logicalDpiY();
        case PdmPhysicalDpiX:
            return widget_.physicalDpiX();
        case PdmPhysicalDpiY:
            return widget_.physicalDpiY();
        case PdmDevicePixelRatio:
            return int(widget_.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return int(widget_.devicePixelRatioF() * devicePixelRatioFScale());
        }
        return 0;
    }

private:
    explicit PaintedTexts(const QWidget& widget)
        : widget_(widget)
    {
    }

    class Engine final : public QPaintEngine {
    public:
        Engine()
            : QPaintEngine(AllFeatures)
        {
        }
        QStringList texts;
        QRect area;

        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
        void drawPath(const QPainterPath&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // The text's box from its baseline; a part of a pixel over the edge is rounding.
            const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            const QRectF inside = box.adjusted(0.5, 0.5, -0.5, -0.5);
            const QPainter& on = *painter();
            const bool clipped = on.hasClipping() && !on.clipBoundingRect().contains(inside);
            if (!clipped && QRectF(area).contains(on.deviceTransform().mapRect(inside)))
                texts << item.text();
        }
        Type type() const override { return User; }
    };

    const QWidget& widget_;
    mutable Engine engine_;
};

/*
 * A timer advances a step counter through twelve positions every 80 ms and repaints. Each paint
 * draws twelve rounded spokes around the centre, 30 degrees apart, with their opacity falling off
 * from the spoke at the current step.
 */
#include "platform/ui/ActivityIndicator.h"

#include <QPainter>

namespace {
constexpr int spokes = 12;
constexpr int stepMs = 80;
} // namespace

ActivityIndicator::ActivityIndicator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("activityIndicator"));
    timer_.setInterval(stepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spokes;
        update();
    });
    setVisible(false);
}

void ActivityIndicator::startAnimating()
{
    timer_.start();
    setVisible(true);
}

void ActivityIndicator::stopAnimating()
{
    timer_.stop();
    if (hidesWhenStopped_)
        setVisible(false);
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    // While stopped, visibility follows the new setting at once; while animating, the setting only
    // takes effect when stopAnimating is called.
    if (!isAnimating())
        setVisible(!hides);
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor colour = palette().color(QPalette::WindowText);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade out.
        colour.setAlphaF(1.0 - ((i - step_ + spokes) % spokes) / double(spokes));
        painter.setPen(QPen(colour, side / 12.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, side / 5.0), QPointF(0, side / 2.4));
        painter.rotate(360.0 / spokes);
    }
}

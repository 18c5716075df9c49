#pragma once
// An image (or plain colour) view placed in its parent by a frame that follows the parent's
// resizes the way the screens' lines were laid out: each flexible part of a direction (margin
// before, size, margin after) takes its share of the change in proportion to its length, the
// fixed parts keep theirs.
#include <QLabel>

class AutoresizingImageView final : public QLabel {
    Q_OBJECT
public:
    enum Flexible {
        LeftMargin = 1,
        Width = 2,
        RightMargin = 4,
        TopMargin = 8,
    };

    AutoresizingImageView(QWidget* parent, const QRect& frame, int flexible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int flexible_;
    QSize parentSize_;
};

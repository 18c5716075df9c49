#pragma once
// One template button of the widget: its title left-aligned, 10 pixels from the left edge, or,
// with a place icon, the 21 × 21 icon 4 pixels from the left edge, vertically centred, and the
// title at 29 pixels. A title longer than the button wraps at its spaces onto as many lines as
// the button holds, a word wider than a line going on onto the next; what the last of them cannot
// hold is shortened to whole letters and "…" (the button's text). The whole title stays the
// button's title and its tooltip.
#include <QPushButton>

class QLabel;

class OperationsCollectionViewCell final : public QPushButton {
    Q_OBJECT
public:
    static constexpr int iconSize = 21;
    static constexpr int iconLeft = 4;
    static constexpr int titleLeft = 10;
    static constexpr int titleLeftWithIcon = 29;

    static constexpr int titleRight = 4;

    explicit OperationsCollectionViewCell(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return title_; }

    // PNG data; empty (or not an image) shows none.
    void setIcon(const QByteArray& png);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QLabel* icon_;
    QString title_;
    int titleLeft_ = titleLeft;
};

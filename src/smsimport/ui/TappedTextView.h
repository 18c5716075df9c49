#pragma once
// A read-only text with one link marked by a pair of "#": the link is blue and underlined, and a
// tap is told apart by the character under it, on the link or outside it. Neither selectable
// nor editable, and as high as its text.
#include "smsimport/ui/LinkedText.h"

#include <QTextEdit>

#include <functional>

class TappedTextView final : public QTextEdit {
    Q_OBJECT
public:
    explicit TappedTextView(QWidget* parent = nullptr);

    void setLinkedText(const QString& marked);
    QString linkedText() const { return text_.shown; }
    // The view's colour for the text around the link; invalid: the style's.
    void setTextColor(const QColor& color);

    void setOnLink(std::function<void()> onLink) { onLink_ = std::move(onLink); }
    void setOnOutsideLink(std::function<void()> onOutside) { onOutside_ = std::move(onOutside); }

    // Where the character at `index` of the shown text is drawn (viewport coordinates).
    QRect characterRect(qsizetype index) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void render();

    LinkedText text_;
    QColor color_;
    std::function<void()> onLink_;
    std::function<void()> onOutside_;
};

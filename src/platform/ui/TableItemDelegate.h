#pragma once
// Draws a table's rows: section headers as a grey band with the title (no height when the title
// is empty), cells with their text (indented by their level), a right-aligned detail text (which
// gives way to the text when the row is narrow), the accessory mark and a group button at the
// right edge; the row height comes from the table's delegate when it names one. A list that paints
// some rows its own way derives from it.
#include <QStyledItemDelegate>

class TableDelegate;

class TableItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TableItemDelegate(QObject* parent = nullptr);

    void setTableDelegate(TableDelegate* delegate) { tableDelegate_ = delegate; }

    // What a row at `option.rect` shows: its title whole whenever the row can hold it, and its
    // detail in the room the title leaves, shortened in its middle when that is too little.
    struct ShownTexts {
        QString title;
        QString detail;
    };
    ShownTexts shownTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a row drawn in `cellRect` has its group button.
    static QRect groupButtonRect(const QRect& cellRect);
    // How far a row moves right per level.
    static constexpr int indentationPerLevel = 10;

private:
    // The row's width for its title and detail: less its margins, indentation, mark and group button.
    int textRoom(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintHeader(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    TableDelegate* tableDelegate_ = nullptr;
};

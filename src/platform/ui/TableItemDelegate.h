#pragma once
// Draws a table's rows: section headers as a grey band with the title (no height when the title
// is empty), cells with their text, a right-aligned detail text and the accessory mark; the
// row height comes from the table's delegate when it names one.
#include <QStyledItemDelegate>

class TableDelegate;

class TableItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TableItemDelegate(QObject* parent = nullptr);

    void setTableDelegate(TableDelegate* delegate) { tableDelegate_ = delegate; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintHeader(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    TableDelegate* tableDelegate_ = nullptr;
};

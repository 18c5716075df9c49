#pragma once
// Draws a table's rows: section headers as a grey band with the title (no height when the title
// is empty), cells (their background and highlight across the whole row) with their text (indented by their level), a
// right-aligned detail text (shown whole, its lines one under another, the text giving way when the row is narrow but
// keeping what says when the row is, unless the detail is a value that gives way itself), the accessory mark and a
// group button at the right edge; the row height comes from the table's delegate when it
// names one, and is at least what the detail's lines need. A list that paints some rows its own way derives from
// it, and so does one that paints push buttons in its rows: it names them (`rowButtons`) and
// draws them (`paintRowButtons`); a press and a release on one, or a key on the one the keys are
// on (the table view takes those), clicks it, and neither taps the row.
#include "platform/ui/RowButtonHold.h"

#include <QStyledItemDelegate>

#include <vector>

class TableDelegate;

class TableItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // A push button painted in a row: the delegate's number for it, its title and where it is.
    struct RowButton {
        int id = 0;
        QString title;
        QRect rect;
    };

    explicit TableItemDelegate(QObject* parent = nullptr);

    void setTableDelegate(TableDelegate* delegate) { tableDelegate_ = delegate; }

    // What a row at `option.rect` shows and where. An amount in the detail is whole (its lines
    // right-aligned, centred in the row) and the title takes the room it leaves, shortened when
    // that is too little but never below its kept start (`TableModel::TextKeptRole`); a detail that
    // gives way (a setting's value) takes the room the whole title leaves, shortened at its end.
    struct ShownTexts {
        QString title;
        QString detail;
        // Where the style draws the title (with its icon) and where the detail's lines go.
        QRect titleRect;
        QRect detailRect;
    };
    ShownTexts shownTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The push buttons of the row at `index` drawn in `cellRect`, from the left; a plain row has none.
    virtual std::vector<RowButton> rowButtons(const QModelIndex& index, const QRect& cellRect) const;
    // The button the keys are on (none: the rows themselves).
    std::optional<RowButtonRef> keyFocus() const { return hold_.focused(); }
    void setKeyFocus(std::optional<RowButtonRef> button) { hold_.setFocused(std::move(button)); }
    // Clicks `button` of the row at `index`, as a key on it does.
    void clickRowButton(const QModelIndex& index, int button) { emit rowButtonClicked(index, button); }

    // Where a row drawn in `cellRect` has its group button.
    static QRect groupButtonRect(const QRect& cellRect);
    // How far a row moves right per level.
    static constexpr int indentationPerLevel = 10;

signals:
    // A press and a release on the same button of the row at `index`, or a key on it.
    void rowButtonClicked(const QModelIndex& index, int button);

protected:
    // Draws the row's buttons, sunken while the mouse holds one, framed while the keys are on one.
    void paintRowButtons(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // The part of the row for its title and detail: less its margins, indentation, mark and group button.
    static QRect textArea(const QStyleOptionViewItem& option, const QModelIndex& index);
    static int textWidth(const QFontMetrics& metrics, const QString& text);
    void paintHeader(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    TableDelegate* tableDelegate_ = nullptr;
    // The button a press landed on, until the release, and the one the keys are on.
    RowButtonHold hold_;
};

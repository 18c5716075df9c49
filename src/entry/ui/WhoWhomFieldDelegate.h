#pragma once
// Paints the operation form's parameter rows, and keeps the who/whom row's text field as the
// row's persistent editor: a line named "whoWhomField" with a clear button over the row, showing
// the form's name and the tab's placeholder. What is typed goes to the form at every keystroke.
#include "platform/ui/TableItemDelegate.h"

#include <functional>

class WhoWhomFieldDelegate final : public TableItemDelegate {
    Q_OBJECT
public:
    struct Shown {
        QString text;
        QString placeholder;
    };
    // `shown` answers what the field shows now; `edited` takes each change of its text.
    WhoWhomFieldDelegate(std::function<Shown()> shown, std::function<void(const QString&)> edited, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Brings the field to what the form holds, leaving it alone while it already shows that.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // The form has the text already.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<Shown()> shown_;
    std::function<void(const QString&)> edited_;
};

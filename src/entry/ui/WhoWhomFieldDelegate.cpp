/*
 * An item delegate whose editor is a QLineEdit wired straight to callbacks. Every text change goes
 * to edited_, and setEditorData pulls the text and placeholder from shown_. setModelData is empty,
 * so nothing is written to the model through this delegate.
 */
#include "entry/ui/WhoWhomFieldDelegate.h"

#include <QLineEdit>

WhoWhomFieldDelegate::WhoWhomFieldDelegate(std::function<Shown()> shown, std::function<void(const QString&)> edited,
                                           QObject* parent)
    : TableItemDelegate(parent)
    , shown_(std::move(shown))
    , edited_(std::move(edited))
{
}

QWidget* WhoWhomFieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                            const QModelIndex& /*index*/) const
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("whoWhomField"));
    field->setClearButtonEnabled(true);
    // Each editor gets its own connection. The delegate is the context object, so the connection
    // ends when the delegate is destroyed.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { edited_(text); });
    return field;
}

void WhoWhomFieldDelegate::setEditorData(QWidget* editor, const QModelIndex& /*index*/) const
{
    // The static_cast relies on every editor coming from createEditor above.
    auto* field = static_cast<QLineEdit*>(editor);
    const Shown shown = shown_();
    field->setPlaceholderText(shown.placeholder);
    // Comparing before setText avoids resetting the cursor while typing, and avoids a textChanged
    // signal that would send the same text back through edited_.
    if (field->text() != shown.text)
        field->setText(shown.text);
}

void WhoWhomFieldDelegate::setModelData(QWidget* /*editor*/, QAbstractItemModel* /*model*/,
                                        const QModelIndex& /*index*/) const
{
}

/*
 * Collects the words on screen now from each visible top-level window and its visible descendants,
 * as text paired with the showing widget's class name. shownTexts feeds one Gatherer each window's
 * title and each widget. addWidget decides by widget kind which strings count. add turns rich text
 * into plain text and drops blank strings. Item views are read through their models, recursively.
 */
#include "shell_ui/ShownTexts.h"

#include "platform/ui/TableModel.h"
#include "shell/ui/ExternalLinkBrowser.h"
#include "shell/ui/WhatsNewViewController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace {

class Gatherer {
public:
    std::vector<ShownText> texts;

    void add(const QString& text, const QObject* from)
    {
        // Qt::mightBeRichText is a heuristic, so markup such as "<b>Save</b>" is reduced to "Save"
        // before the language checks see it.
        const QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
        // Empty or whitespace-only strings add nothing, such as an unset placeholder, an empty
        // cell or a row without a detail.
        if (!plain.trimmed().isEmpty())
            texts.push_back({plain, QString::fromLatin1(from->metaObject()->className())});
    }

    // Each cell gives its display text and its TableModel detail text. It then recurses into the
    // cell's children, so sectioned and tree models are walked fully; recursion ends where
    // rowCount is zero.
    void addRows(const QAbstractItemModel& model, const QModelIndex& parent, const QObject* from)
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            for (int column = 0; column < model.columnCount(parent); ++column) {
                const QModelIndex index = model.index(row, column, parent);
                add(index.data(Qt::DisplayRole).toString(), from);
                add(index.data(TableModel::DetailTextRole).toString(), from);
                addRows(model, index, from);
            }
        }
    }

    void addWidget(const QWidget* widget)
    {
        // Only the first matching kind counts for a widget, and a widget of none of these kinds
        // adds nothing.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            return add(label->text(), widget);
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            return add(button->text(), widget);
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            return add(field->placeholderText(), widget); // its text is the person's
        if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < bar->count(); ++i)
                add(bar->tabText(i), widget);
            return;
        }
        if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i)
                add(box->itemText(i), widget);
            return;
        }
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            for (const QAction* action : menu->actions())
                add(action->text(), widget);
            return;
        }
        // Rows come from the model under rootIndex, not from what is painted, so rows scrolled out
        // of view are gathered too.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            if (view->model())
                addRows(*view->model(), view->rootIndex(), widget);
            return;
        }
        if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
            // The service's message and the service's pages are the service's words.
            const bool servicesMessage = qobject_cast<const ExternalLinkBrowser*>(widget) ||
                (qobject_cast<const QTextBrowser*>(widget) && findAncestor<WhatsNewViewController>(edit));
            add(edit->placeholderText(), widget);
            if (edit->isReadOnly() && !servicesMessage)
                add(edit->toPlainText(), widget);
            return;
        }
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
            add(plain->placeholderText(), widget);
            if (plain->isReadOnly())
                add(plain->toPlainText(), widget);
        }
    }

private:
    template <class T> static const T* findAncestor(const QWidget* widget)
    {
        // The search starts at the widget itself, so a widget that is itself a T is returned.
        for (const QWidget* up = widget; up; up = up->parentWidget()) {
            if (const auto* found = qobject_cast<const T*>(up))
                return found;
        }
        return nullptr;
    }
};

} // namespace

std::vector<ShownText> shownTexts()
{
    Gatherer gatherer;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        gatherer.add(top->windowTitle(), top);
        // findChildren returns only descendants, so the window itself needs its own call.
        gatherer.addWidget(top);
        for (const QWidget* widget : top->findChildren<QWidget*>()) {
            if (widget->isVisible())
                gatherer.addWidget(widget);
        }
    }
    return gatherer.texts;
}

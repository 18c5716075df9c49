/*
 * Pairs a plain-text comment box with the list of tags read from storage. A row is checked when
 * TagComment finds its tag in the current text. Tapping a row toggles the tag in the text; the
 * resulting text change reloads the list. Apply trims the text and passes it to the
 * SetCommentDelegate, while Cancel only closes. uncheckedBareNames_ remembers taps that left the
 * text unchanged, and every text edit clears it.
 */
#include "entry/ui/TagAddictionViewController.h"

#include "entry/TagComment.h"
#include "entry/ui/SetCommentDelegate.h"
#include "foundation/AllFunc.h"
#include "platform/Localization.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/TableView.h"
#include "store/common/StoreEvents.h"
#include "store/screens/UICoreDataStorage.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

TagAddictionViewController::TagAddictionViewController(SetCommentDelegate* parent, UICoreDataStorage& storage,
                                                       const QString& passedTagText, QWidget* widgetParent)
    : ViewController(widgetParent)
    , parent_(parent)
    , storage_(storage)
    , tagTextView_(new QPlainTextEdit(TagComment::initialText(passedTagText), this))
    , tableTagSelection_(new TableView(this))
    , buttonDone_(new QPushButton(Localized(QStringLiteral("Apply")), this))
    , buttonCancel_(new QPushButton(Localized(QStringLiteral("Отмена")), this))
{
    // The tags are read again whenever the places change.
    connect(&StoreEvents::shared(), &StoreEvents::placesChanged, this, &TagAddictionViewController::refreshAfterSync);
    setTitle(Localized(QStringLiteral("Выбрать комментарий")));
    tagTextView_->setObjectName(QStringLiteral("tagTextView"));
    buttonDone_->setObjectName(QStringLiteral("buttonDone"));
    buttonCancel_->setObjectName(QStringLiteral("buttonCancel"));
    // The buttons below the tags: the list gives way to a growing comment, and "Apply" stays
    // where a click aimed at it before the typing lands.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tagTextView_);
    // Stretch 1 gives the tag list all the spare height, so the text box keeps the fixed height
    // set by textViewDidChange.
    layout->addWidget(tableTagSelection_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(buttonDone_);
    buttons->addWidget(buttonCancel_);
    layout->addLayout(buttons);
    tableTagSelection_->setDataSource(this);
    tableTagSelection_->setDelegate(this);
    connect(tagTextView_, &QPlainTextEdit::textChanged, this, [this] {
        // Any edit may change which bare names the text holds, so earlier unchecks are dropped
        // before the list repaints.
        uncheckedBareNames_.clear();
        textViewDidChange();
        tableTagSelection_->reloadData();
    });
    connect(buttonDone_, &QPushButton::clicked, this, &TagAddictionViewController::doneClick);
    connect(buttonCancel_, &QPushButton::clicked, this, [this] { ScreenPresenter::close(*this); });
    // Sizes the text box for its initial text before the screen is first shown.
    textViewDidChange();
    refreshAfterSync();
}

void TagAddictionViewController::refreshAfterSync()
{
    // If the read fails, the list becomes empty rather than keeping the previous tags.
    arrayTags_ = storage_.getAllTagsWithHidden(false).value_or(std::vector<Tags>{});
    tableTagSelection_->reloadData();
}

void TagAddictionViewController::textViewDidChange()
{
    // A plain text document measures its height in lines.
    const int lines = int(tagTextView_->document()->documentLayout()->documentSize().height());
    // Worked example: with 3 lines, a line spacing of 17, a document margin of 4 and a frame of 1,
    // the height is 51 + 8 + 2 = 61.
    const int content = lines * tagTextView_->fontMetrics().lineSpacing() +
        2 * int(tagTextView_->document()->documentMargin()) + 2 * tagTextView_->frameWidth();
    // The height is clamped to 33..150; above 150 the box scrolls instead of growing.
    tagTextView_->setFixedHeight(qBound(minimumTextHeight, content, maximumTextHeight));
}

int TagAddictionViewController::numberOfRowsInSection(int /*section*/) const
{
    return int(arrayTags_.size());
}

TableCell TagAddictionViewController::cellForRowAt(const IndexPath& indexPath) const
{
    TableCell cell;
    cell.text = arrayTags_[std::size_t(indexPath.row)].name;
    // A row is checked only when the text holds the tag and the user has not tapped it off.
    if (TagComment::containsTag(tagTextView_->toPlainText(), cell.text) && !uncheckedBareNames_.contains(cell.text))
        cell.accessory = TableCell::Accessory::Checkmark;
    return cell;
}

void TagAddictionViewController::didSelectRowAt(const IndexPath& indexPath)
{
    const QString name = arrayTags_[std::size_t(indexPath.row)].name;
    const QString comment = tagTextView_->toPlainText();
    const QString changed = TagComment::toggled(comment, name);
    if (changed == comment) { // a bare name stays in the text, only its mark goes
        uncheckedBareNames_.insert(name);
        tableTagSelection_->reloadData();
        return;
    }
    tagTextView_->setPlainText(changed);
    // setPlainText fires textChanged, which clears the unchecks and reloads the list. The cursor
    // then goes to the end so typing continues after the text.
    tagTextView_->moveCursor(QTextCursor::End);
}

void TagAddictionViewController::doneClick()
{
    // The comment is trimmed before it is handed back, so a null text arrives as an empty string.
    parent_->setComment(AllFunc::trimSpaces(tagTextView_->toPlainText()));
    ScreenPresenter::close(*this);
}

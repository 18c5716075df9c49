#pragma once
// The comment editor with the family's tags: the comment in a text box (growing from one line
// up to 150 pixels, then scrolling) over the list of visible tags, each checked when the comment
// carries it, and "Apply" and "Cancel" below, where the growing comment does not move them. A tap
// on a tag puts it into the comment or takes it out; "Apply" hands the trimmed comment back,
// "Cancel" closes without a word. The tags re-read after every synchronisation.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "store/entities/Tags.h"

#include <QSet>

#include <vector>

class QPlainTextEdit;
class QPushButton;
class SetCommentDelegate;
class TableView;
class UICoreDataStorage;

class TagAddictionViewController final : public ViewController, private TableDataSource, private TableDelegate {
    Q_OBJECT
public:
    static constexpr int minimumTextHeight = 33;
    static constexpr int maximumTextHeight = 150;

    TagAddictionViewController(SetCommentDelegate* parent, UICoreDataStorage& storage, const QString& passedTagText,
                               QWidget* widgetParent = nullptr);

    QPlainTextEdit* tagTextView() const { return tagTextView_; }
    TableView* tableTagSelection() const { return tableTagSelection_; }
    QPushButton* buttonDone() const { return buttonDone_; }
    void refreshAfterSync();

private:
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

    void textViewDidChange();
    void doneClick();

    SetCommentDelegate* parent_;
    UICoreDataStorage& storage_;
    std::vector<Tags> arrayTags_;
    // Tags whose bare name the comment holds but the user tapped off, until the text changes.
    QSet<QString> uncheckedBareNames_;
    QPlainTextEdit* tagTextView_;
    TableView* tableTagSelection_;
    QPushButton* buttonDone_;
    QPushButton* buttonCancel_;
};

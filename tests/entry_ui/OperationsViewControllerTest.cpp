// The editor of the widget's templates through its own rows and pickers, against the shared file
// the widget reads: templates repaired and stored before they are shown, a choice rewriting all
// six (or said to have failed when the shared file cannot be read), an empty comment stored as
// "", a currency newer than the open editor kept, the template asked for by the widget scrolled
// to once, and a real glancepad process entering a payment against a template just edited here.
#include "entry/ui/OperationsViewController.h"
#include "FinanceScreenFixture.h"
#include "entry/sharedstore/FastOperations.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "entry/ui/TagAddictionViewController.h"
#include "platform/AppGroupStore.h"
#include "platform/Localization.h"
#include "support/GlancepadScript.h"
#include "support/UnreadableFile.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Builds one template as the shared dictionary stores it. The three name keys all hold "name", so
// a test can see whether opening the editor looked the names up again from the ids: template 0
// below comes back with "Euro" for currency 302.
QVariantMap storedTemplate(qint64 place, qint64 category, qint64 currency, const QString& comment)
{
    return {{"repository_id", place},    {"category_id", category}, {"currency_id", currency}, {"comment", comment},
            {"repository_name", "name"}, {"category_name", "name"}, {"currency_name", "name"}};
}

// Each test starts and ends with an empty shared store. The editor sits in a navigation
// controller, so a tapped row can push a picker over it and a choice can pop back to it.
class OperationsViewControllerTest : public FinanceScreenTest {
protected:
    void SetUp() override
    {
        FinanceScreenTest::SetUp();
        // The store is emptied before the logged user is named, so the user dictionary read by
        // stored() holds only what the test or the editor writes.
        AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
        WidgetUserDefaults::setLoggedUserId(currentUserIdentString());
    }

    void TearDown() override
    {
        // The navigation controller, which holds the editor, goes first, while the base fixture's
        // ui, lookups and defaults that the editor was built with still exist.
        navigation.reset();
        AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
        FinanceScreenTest::TearDown();
    }

    static void storeTemplates(const QVariantList& templates)
    {
        // Writes under the same "FastOperations" key that stored() reads. A list shorter than six
        // is how the repair test starts.
        WidgetUserDefaults::updateUserDictionaryForKey(templates, QStringLiteral("FastOperations"));
    }

    static QVariantList stored()
    {
        // With no dictionary at all this yields an empty list, not a failure, so the size checks
        // fail with a readable count.
        return WidgetUserDefaults::userDictionary().value_or(QVariantMap{}).value("FastOperations").toList();
    }

    void openEditor(qint64 slot = -1)
    {
        // The last argument reads syncRunning each time it is called, so a test can change it
        // after the editor exists.
        editor = new OperationsViewController({*ui, *lookups, defaults, [this] { return syncRunning; }});
        // -1 asks for no template. The scroll test passes 5, 9 and -5: only 5 is a slot, the
        // others select 0, and each time the request is reset to -1.
        editor->setFastOperationToOpen(slot);
        navigation = std::make_unique<NavigationController>(editor);
        // The view is small, so bringing up template 5 moves the scroll bar off 0, which the
        // scroll test asserts.
        navigation->resize(375, 300);
        navigation->show();
        // Lets showing and opening settle: the repair test reads stored() right after this and
        // expects six templates already written.
        QCoreApplication::processEvents();
    }

    QString shown(int section, int row) const
    {
        // A section is one template, and a row is one of its fields (placeRow, currencyRow,
        // commentRow), read as display text.
        return editor->table()->tableModel()->indexForRow({section, row}).data().toString();
    }

    void tapRow(int section, int row)
    {
        // Emits clicked directly instead of a mouse click, so a row need not be on screen in the
        // short view.
        emit editor->table()->clicked(editor->table()->tableModel()->indexForRow({section, row}));
        QCoreApplication::processEvents();
    }

    ViewController* top() const { return navigation->topViewController(); }

    // Opens row `row` of template `section` and picks `name` in the picker it pushed.
    void choose(int section, int row, const QString& name)
    {
        tapRow(section, row);
        // If the tap pushed nothing, the editor is still on top and the test stops here, instead
        // of searching the editor's own table for the name.
        ASSERT_NE(top(), editor);
        TableView* list = top()->findChild<TableView*>();
        ASSERT_NE(list, nullptr);
        // Finds the row by its text, so the picker's order does not matter. An index of -1 fails
        // on the next line with the name printed.
        const qsizetype at = rowsOf(list).indexOf(name);
        ASSERT_GE(at, 0) << name.toStdString();
        tap(list, int(at));
        QCoreApplication::processEvents();
        EXPECT_EQ(top(), editor) << "the picker closed";
    }

    OperationsViewController* editor = nullptr;
    std::unique_ptr<NavigationController> navigation;
};

TEST_F(OperationsViewControllerTest, OpeningRepairsAndStoresTheTemplatesBeforeShowingThem)
{
    // Template 1's place has been hidden since; the store holds only two templates.
    sql("UPDATE \"MyObject\" SET \"isHidden\" = 1 WHERE \"moId\" = 102");
    // The store holds only two templates: template 0 with currency 302, and template 1 with place
    // 102, which was just hidden. Opening must fill slots 2 to 5 and rewrite the names.
    storeTemplates({storedTemplate(101, 201, 302, "Обед"), storedTemplate(102, 201, 301, "")});

    openEditor();

    const QVariantList templates = stored();
    ASSERT_EQ(templates.size(), 6);
    EXPECT_EQ(templates[0].toMap().value("currency_name"), "Euro") << "names are looked up again";
    EXPECT_EQ(templates[1].toMap().value("repository_id").toInt(), 101) << "the hidden place became the default";
    EXPECT_EQ(templates[1].toMap().value("repository_name"), "Кошелек");
    for (int slot = 2; slot < 6; ++slot)
        EXPECT_EQ(templates[slot].toMap().value("category_id").toInt(), 201)
            << "a default template fills slot " << slot;
    // The rows on screen match the repaired store. Section 1 shows the place that replaced the
    // hidden one.
    EXPECT_EQ(shown(1, OperationsViewController::placeRow), "Кошелек");
    EXPECT_EQ(shown(0, OperationsViewController::currencyRow), "Euro");
    EXPECT_EQ(shown(0, OperationsViewController::commentRow), "Обед");
}

TEST_F(OperationsViewControllerTest, AChoiceRewritesAllSixTemplatesAndChangesOnlyItsOwn)
{
    openEditor();
    // Taken after opening, so the repair write is already in it and the comparison below sees only
    // the choice.
    const QVariantList before = stored();
    ASSERT_EQ(before.size(), 6);

    choose(4, OperationsViewController::placeRow, "Карта");
    QVariantList after = stored();
    ASSERT_EQ(after.size(), 6);
    EXPECT_EQ(after[4].toMap().value("repository_id").toInt(), 102);
    EXPECT_EQ(after[4].toMap().value("repository_name"), "Карта");
    // The untouched slots are compared as whole maps, so a change to any key of another template
    // fails.
    for (int slot : {0, 1, 2, 3, 5})
        EXPECT_EQ(after[slot], before[slot]) << slot;
    EXPECT_EQ(shown(4, OperationsViewController::placeRow), "Карта");
    EXPECT_EQ(shown(3, OperationsViewController::placeRow), "Кошелек");

    // A currency added after the editor opened (in the picker, or by a synchronisation) is
    // taken as chosen, not replaced by the default.
    Currency dollar;
    dollar.moId = 303;
    dollar.name = "USD";
    dollar.family = familyPk;
    // Inserted after the editor opened. choose() still finds "USD" in the picker, and the stored
    // 303 shows the choice was kept, not reset to the default.
    ASSERT_STORE_OK(EntityTable<Currency>::insert(connection(), dollar));
    choose(2, OperationsViewController::currencyRow, "USD");
    after = stored();
    EXPECT_EQ(after[2].toMap().value("currency_id").toInt(), 303);
    EXPECT_EQ(after[2].toMap().value("currency_name"), "USD");
    EXPECT_EQ(after[4].toMap().value("repository_id").toInt(), 102) << "the earlier choice stays";
}

TEST_F(OperationsViewControllerTest, AChoiceTheSharedFileCannotTakeIsSaidAndTheFileLeftAsItIs)
{
    openEditor();
    // Built after openEditor, so the repair write at opening has already happened; only the choice
    // below meets the unreadable file.
    const UnreadableFile unreadable(AppGroupStore::sharedPath());
    choose(1, OperationsViewController::placeRow, "Карта");
    const QStringList shownMessages = messages();
    EXPECT_TRUE(shownMessages.contains(Localized("Не удалось провести операцию")))
        << shownMessages.join('|').toStdString();
    EXPECT_TRUE(unreadable.untouched());
}

TEST_F(OperationsViewControllerTest, TheCommentComesFromTheTagEditorAndAnEmptyOneIsStoredAsEmpty)
{
    storeTemplates({storedTemplate(101, 201, 301, "Обед")});
    openEditor();
    // Two rounds: a comment with &, < and > must be stored exactly as typed; then a null QString
    // must be stored as "", with the "comment" key present.
    for (const QString& comment : {QStringLiteral("Кофе & <чай>"), QString()}) {
        tapRow(0, OperationsViewController::commentRow);
        auto* tags = qobject_cast<TagAddictionViewController*>(top());
        ASSERT_NE(tags, nullptr);
        tags->tagTextView()->setPlainText(comment);
        tags->buttonDone()->click();
        QCoreApplication::processEvents();
        const QVariantMap first = stored().value(0).toMap();
        ASSERT_TRUE(first.contains("comment"));
        EXPECT_EQ(first.value("comment").toString(), comment.isNull() ? QStringLiteral("") : comment);
        EXPECT_EQ(shown(0, OperationsViewController::commentRow), first.value("comment").toString());
    }
}

TEST_F(OperationsViewControllerTest, TheTemplateTheWidgetAskedForIsBroughtUpOnce)
{
    const struct {
        qint64 asked;
        qint64 selected;
    } cases[] = {{5, 5}, {9, 0}, {-5, 0}};
    for (const auto& c : cases) {
        // Each round builds a new editor and navigation controller. Reassigning the unique_ptr
        // frees the previous controller.
        openEditor(c.asked);
        EXPECT_EQ(editor->selectedOperation(), c.selected) << c.asked;
        EXPECT_EQ(editor->fastOperationToOpen(), -1) << c.asked;
    }

    openEditor(5);
    QScrollBar* scroll = editor->table()->verticalScrollBar();
    ASSERT_GT(scroll->value(), 0) << "the last template was scrolled up";
    // Scrolled back to the top by hand. Pushing and popping a picker must not bring template 5 up
    // again, because the request was reset to -1.
    scroll->setValue(0);
    tapRow(0, OperationsViewController::categoryRow);
    navigation->popViewController();
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->value(), 0) << "coming back from a picker does not scroll again";
}

TEST_F(OperationsViewControllerTest, ATemplateEditedHereIsWhatTheGlancepadProcessPaysWith)
{
    openEditor();
    // Template 3 gets place 102 ("Карта") and currency Euro (302) here. The script's 42 and 3
    // match the amount and the template checked below.
    choose(3, OperationsViewController::placeRow, "Карта");
    choose(3, OperationsViewController::currencyRow, "Euro");

    ASSERT_TRUE(runGlancepadScript(QStringLiteral(GLANCEPAD_BINARY), "42 3\n"));

    // The process's payment is read back from the same user dictionary, under "payments".
    const QVariantList payments =
        WidgetUserDefaults::userDictionary().value_or(QVariantMap{}).value("payments").toList();
    ASSERT_EQ(payments.size(), 1);
    const QVariantMap payment = payments.front().toMap();
    EXPECT_EQ(payment.value("repository_id").toInt(), 102);
    EXPECT_EQ(payment.value("currency_id").toInt(), 302);
    EXPECT_EQ(payment.value("amount").toDouble(), 42.0);
}

} // namespace

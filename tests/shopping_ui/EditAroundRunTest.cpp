// An edit is judged where the person made it, through the screens' own saves. A form read before
// a run that received another member's change of its object, and saved after that write, puts
// only what the person changed on it onto the object: the other member's change stays on every
// holder, also when the application ends before its next run (a new engine on the same store).
// And a value the person sets back after a run received another member's change (a name, a
// place in the list) is an ordinary edit: it goes out as made.
#include "entry/ExpenceFinancesDS.h"
#include "entry/SavedSelections.h"
#include "entry/kit/CurrencyEditor.h"
#include "foundation/GlobalState.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shopping/ShoppingList.h"
#include "shopping/ui/PurchaseDetailViewController.h"
#include "shopping/ui/PurchaseGroupDetailed.h"
#include "shopping/ui/PurchaseGroupeList.h"
#include "shopping/ui/PurchaseRowPainter.h"
#include "shopping/ui/ShoppingListModel.h"
#include "store/engine/CoreDataManage.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync_engine/EngineHarness.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>

namespace {

// A member's screens over their device's store: the shopping list (phone layout), the operation
// screen's expense tab and the currency editor.
class Screens {
public:
    Screens(EngineDevice& device, qint64 familyId, qint64 listId)
        : storage_(device.directory(), device.writer())
        , lookups_(device.directory())
        , selections_(UserDefaults::standard())
    {
        setCurrentUserIdentString(device.engine().userIdentString());
        setCurrentFamilyId(familyId);
        auto* overview = new PurchaseGroupeList({storage_, ScreenPresenter::Idiom::phone, [] { return false; }, {}});
        navigation_ = std::make_unique<NavigationController>(overview);
        navigation_->resize(375, 667);
        navigation_->show();
        QCoreApplication::processEvents();
        list_ = overview->detail();
        EXPECT_NE(list_, nullptr);
        EXPECT_EQ(list_->groupId(), listId);
    }

    // The editor of the list's row `row`, opened with the edit button.
    PurchaseDetailViewController* openEditor(int row)
    {
        list_->rightBarButtons().front()->trigger(); // editing on
        TableView* table = list_->table();
        const QRect at =
            list_->rowPainter()->buttonRect(table->tableModel()->indexForRow({ShoppingListModel::mustBuySection, row}),
                                            PurchaseRowPainter::Button::edit);
        EXPECT_FALSE(at.isEmpty());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at.center());
        QCoreApplication::processEvents();
        return qobject_cast<PurchaseDetailViewController*>(navigation_->topViewController());
    }

    // Types into the editor's field and presses "Готово".
    void save(PurchaseDetailViewController* editor, const char* field, const QString& text)
    {
        ASSERT_NE(editor, nullptr);
        editor->findChild<QLineEdit*>(QLatin1String(field))->setText(text);
        editor->rightBarButtons().front()->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(navigation_->topViewController(), list_) << "the editor did not close";
    }

    // Drags the list's row `from` onto row `to` with the mouse.
    void drag(int from, int to)
    {
        TableView* table = list_->table();
        const QPoint start = table->rectForRow({ShoppingListModel::mustBuySection, from}).center();
        const QPoint end = table->rectForRow({ShoppingListModel::mustBuySection, to}).center();
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(table->viewport(), (start + end) / 2 + QPoint(0, 20));
        QTest::mouseMove(table->viewport(), end);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, end);
        QCoreApplication::processEvents();
    }

    // The expense tab with the operation `record` selected for editing on its day.
    std::unique_ptr<ExpenceFinancesDS> editOperation(const Record& record)
    {
        const QString comment = record.comment;
        auto tab = std::make_unique<ExpenceFinancesDS>(BaseFinancesDS::Context{
            storage_, lookups_, selections_, UserDefaults::standard(), [] { return false; }, [] { return false; }});
        tab->setOriginDate();
        tab->setSelectedDate(record.operationDate);
        tab->updateData();
        const auto& rows = tab->financeArray();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Record& r) { return r.comment == comment; });
        EXPECT_NE(row, rows.end()) << "no operation " << comment.toStdString();
        tab->selectHistoryRow(int(row - rows.begin()));
        return tab;
    }

    CurrencyEditor currencyEditor()
    {
        return CurrencyEditor(storage_, [] { return false; });
    }

    // The family's currency `id` as the store holds it now.
    Currency currency(qint32 id)
    {
        for (const Currency& currency : storage_.getCurrancies().value_or(std::vector<Currency>{})) {
            if (currency.moId == id)
                return currency;
        }
        ADD_FAILURE() << "no currency " << id;
        return {};
    }

private:
    UICoreDataStorage storage_;
    UICoreDataManage lookups_;
    SavedSelections selections_;
    std::unique_ptr<NavigationController> navigation_;
    PurchaseGroupDetailed* list_ = nullptr;
};

class EditAroundRunTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        listId = service.withData([&](StandinData& data) {
            return data.addObject(ids.familyId, ObjectKind::Order, {{"name", "Продукты"}, {"is_family", "t"}});
        });
        anna = std::make_unique<EngineDevice>(annaEmail, password);
        boris = std::make_unique<EngineDevice>(borisEmail, password);
        ASSERT_EQ(anna->login(), true);
        ASSERT_EQ(boris->login(), true);
        for (const auto& [name, price] : {std::pair{"Молоко", 80.0}, {"Хлеб", 40.0}, {"Сыр", 300.0}})
            anna->addPurchase(qint32(listId), QString::fromUtf8(name), price);
        anna->addExpense(ids, 10.0, QStringLiteral("обед"));
        ASSERT_EQ(anna->sync(), true);
        ASSERT_EQ(boris->sync(), true);
        milk = anna->purchaseNamed(QStringLiteral("Молоко"))->moId;
        bread = anna->purchaseNamed(QStringLiteral("Хлеб"))->moId;
        cheese = anna->purchaseNamed(QStringLiteral("Сыр"))->moId;
        lunch = anna->recordWithComment(QStringLiteral("обед"))->moId;
        currencyName = service.object(ids.currency)->fields.value("name");
    }

    // A run of `member` during which `meanwhile` runs, after all of the run's writes: while the
    // service holds the upload of a change made here just before the run.
    std::optional<bool> syncHeldAfterItsWrites(EngineDevice& member, const std::function<void()>& meanwhile)
    {
        member.changePurchasePrice(bread, 41.0);
        return syncWhileHeld(member, service, QStringLiteral("setAccumList"), meanwhile);
    }

    // The list as a member's screen shows it: names and prices (cents), in its order.
    static std::string listShown(EngineDevice& member, qint64 listId)
    {
        UICoreDataStorage storage(member.directory(), member.writer());
        ShoppingList list(storage, qint32(listId));
        EXPECT_TRUE(list.updateData());
        QStringList texts;
        for (const Purchase& item : list.items(ShoppingList::Half::mustBuy))
            texts << QStringLiteral("%1 %2").arg(item.name).arg(std::llround(item.price * 100.0));
        return texts.join(QStringLiteral(", ")).toStdString();
    }

    // What a member holds of the lunch: its comment and amount (cents).
    std::string lunchHeld(EngineDevice& member)
    {
        for (const Record& record : member.records()) {
            if (record.moId == lunch)
                return QStringLiteral("%1 %2")
                    .arg(record.comment)
                    .arg(std::llround(record.difference * 100.0))
                    .toStdString();
        }
        return "gone";
    }

    std::string currencyHeld(EngineDevice& member)
    {
        const auto currency = member.onStore([&](CoreDataManage& m) { return m.existentCurrencyByID(ids.currency); });
        return currency && currency.value() ? currency.value()->name.toStdString() : "gone";
    }

    // What the service holds of the three objects, as the members' readers above tell it.
    std::string serviceHeld(const char* what)
    {
        const QString kind = QLatin1String(what);
        if (kind == QLatin1String("list")) {
            return service.withData([&](StandinData& data) {
                std::vector<const StandinObject*> items = data.objects(ids.familyId, ObjectKind::Accum);
                std::sort(items.begin(), items.end(), [](const StandinObject* a, const StandinObject* b) {
                    return a->fields.value("priority").toInt() < b->fields.value("priority").toInt();
                });
                QStringList texts;
                for (const StandinObject* item : items)
                    texts << QStringLiteral("%1 %2").arg(item->fields.value("name"), item->fields.value("sum_need"));
                return texts.join(QStringLiteral(", ")).toStdString();
            });
        }
        if (kind == QLatin1String("lunch")) {
            const auto record = service.object(lunch);
            return QStringLiteral("%1 %2")
                .arg(record->fields.value("comment"))
                .arg(record->fields.value("sum").toLongLong())
                .toStdString();
        }
        return service.object(ids.currency)->fields.value("name").toStdString();
    }

    // Every holder's copy of `what`: this member's, the other member's and the service's.
    void expectEveryHolder(EngineDevice& member, const char* what, const std::string& expected)
    {
        const QString kind = QLatin1String(what);
        const auto held = [&](EngineDevice& d) {
            return kind == QLatin1String("list") ? listShown(d, listId)
                : kind == QLatin1String("lunch") ? lunchHeld(d)
                                                 : currencyHeld(d);
        };
        EXPECT_EQ(held(member), expected) << "on the member who edited";
        EXPECT_EQ(held(*boris), expected) << "on the other member";
        EXPECT_EQ(serviceHeld(what), expected) << "on the service";
        EXPECT_TRUE(member.changeLog().empty()) << "a change is left unsent";
    }

    qint64 listId = 0;
    std::unique_ptr<EngineDevice> anna;
    std::unique_ptr<EngineDevice> boris;
    qint32 milk = 0;
    qint32 bread = 0;
    qint32 cheese = 0;
    qint32 lunch = 0;
    QString currencyName;
};

} // namespace

// The other member's change received by a run, then set back by the person after the run: in the
// purchase editor, with a drag, in the currency editor. The next run sends the person's value and
// every holder ends with it.
TEST_F(EditAroundRunTest, AValueSetBackAfterARunReceivedAnotherMembersChangeGoesOutAsMade)
{
    const struct {
        const char* name;
        const char* what;
        std::function<void()> others;
        // The person's edit, on screens made after the receive write.
        std::function<void(Screens&)> setBack;
        std::string expected;
    } cases[] = {
        {"renamed back in the purchase editor", "list",
         [&] { service.withData([&](StandinData& d) {
                   return d.updateObject(milk, {{"name", "Молоко B"}});
               }); },
         [](Screens& s) { s.save(s.openEditor(0), "nameField", QStringLiteral("Молоко")); },
         "Молоко 8000, Хлеб 4000, Сыр 30000"},
        {"dragged back to its place", "list",
         [&] { // the milk dragged to the end: each item takes the next one's priority
             const std::vector<qint32> items{milk, bread, cheese};
             std::vector<qint32> priorities;
             for (const qint32 id : items)
                 priorities.push_back(service.object(id)->fields.value("priority").toInt());
             for (std::size_t i = 0; i < items.size(); ++i)
                 boris->setPurchasePriority(items[i], priorities[(i + 2) % items.size()]);
             ASSERT_EQ(boris->sync(), true);
         },
         [](Screens& s) { s.drag(2, 0); }, "Молоко 8000, Хлеб 4000, Сыр 30000"},
        {"the currency renamed back in its editor", "currency",
         [&] {
             service.withData([&](StandinData& d) {
                 return d.updateObject(ids.currency, {{"name", currencyName + "B"}});
             });
         },
         [&](Screens& s) { EXPECT_TRUE(s.currencyEditor().setCurrencyName(currencyName, s.currency(ids.currency))); },
         currencyName.toStdString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.others();
        ASSERT_EQ(anna->sync(), true);
        {
            Screens screens(*anna, ids.familyId, listId);
            c.setBack(screens);
        }
        ASSERT_EQ(anna->sync(), true);
        ASSERT_EQ(boris->sync(), true);
        expectEveryHolder(*anna, c.what, c.expected);
    }
}

// A form read before a run that receives another member's change of its object, saved after the
// run's write with one value changed, then the application ends before its next run: the next
// run (a new engine on the same store) sends the person's value with the other member's change.
// The currency editor's list, read before the run, saves a currency with the name it shows while
// the run goes on: nothing was changed on it, so the other member's new name stays.
TEST_F(EditAroundRunTest, AFormReadBeforeARunAndSavedAfterItsWriteKeepsTheOtherMembersChangeAcrossARestart)
{
    const struct {
        const char* name;
        const char* what;
        std::function<void()> others;
        // Reads the form on `screens`; answers its save.
        std::function<std::function<void()>(Screens& screens)> open;
        bool during;
        std::string expected;
    } cases[] = {
        {"the purchase editor's price", "list",
         [&] { service.withData([&](StandinData& d) {
                   return d.updateObject(milk, {{"name", "Молоко B"}});
               }); },
         [](Screens& s) -> std::function<void()> {
             PurchaseDetailViewController* editor = s.openEditor(0);
             return [&s, editor] { s.save(editor, "priceField", QStringLiteral("95")); };
         },
         false, "Молоко B 9500, Хлеб 4000, Сыр 30000"},
        {"the operation screen's amount", "lunch",
         [&] { service.withData([&](StandinData& d) {
                   return d.updateObject(lunch, {{"comment", "обед B"}});
               }); },
         [&](Screens& s) -> std::function<void()> {
             std::shared_ptr<ExpenceFinancesDS> tab = s.editOperation(*anna->recordWithComment(QStringLiteral("обед")));
             return [tab] {
                 tab->form().sumString = QStringLiteral("30");
                 EXPECT_EQ(tab->spendClick(), BaseFinancesDS::SaveStep::saved);
             };
         },
         false, "обед B -3000"},
        {"the currency editor's unchanged name", "currency",
         [&] {
             service.withData([&](StandinData& d) {
                 return d.updateObject(ids.currency, {{"name", currencyName + "B"}});
             });
         },
         [&](Screens& s) -> std::function<void()> {
             const Currency shown = s.currency(ids.currency);
             return [&s, shown] { EXPECT_TRUE(s.currencyEditor().setCurrencyName(shown.name, shown)); };
         },
         true, (currencyName + "B").toStdString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.others();
        Screens screens(*anna, ids.familyId, listId);
        const std::function<void()> save = c.open(screens);
        if (c.during) {
            ASSERT_EQ(syncHeldAfterItsWrites(*anna, save), true);
        } else {
            ASSERT_EQ(anna->sync(), true);
            save();
        }
        // The application ends; started again, its engine runs on the same store.
        EngineDevice again(annaEmail, password, anna->directory());
        ASSERT_TRUE(again.engine().getUserByID(again.engine().lastUserID()));
        ASSERT_EQ(again.sync(), true);
        ASSERT_EQ(boris->sync(), true);
        expectEveryHolder(again, c.what, c.expected);
        ASSERT_EQ(anna->sync(), true); // the first engine's store is the same one
    }
}

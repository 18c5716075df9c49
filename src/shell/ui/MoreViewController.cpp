/*
 * Builds the More screen once, at construction: a column of flat, left-aligned buttons in the
 * fixed groups from rows(), each wired to the shell's action found under its object name, then a
 * stretch that keeps the rows at the top. The localized titles are kept group by group for
 * sectionTitles, and the logout action, when given, becomes the only bar button.
 */
#include "shell/ui/MoreViewController.h"

#include "foundation/ui/LightFont.h"
#include "platform/Localization.h"
#include "platform/ui/NamedButton.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Row {
    const char* name;
    const char* titleKey;
};

const QList<QList<Row>>& rows()
{
    // Built on first use and shared by every instance; each titleKey is a localization key,
    // translated when a screen is built.
    static const QList<QList<Row>> sections{{{MoreViewController::shoppingListEntry, "ShoppingList"},
                                             {MoreViewController::smsEntry, "SMS and receipts"},
                                             {MoreViewController::exportEntry, "Экспорт данных"}},
                                            {{MoreViewController::aboutEntry, "О программе"},
                                             {MoreViewController::messageEntry, "MessageToDeveloper"},
                                             {MoreViewController::deleteAccountEntry, "Delete account"}},
                                            {{MoreViewController::settingsEntry, "Настройки"}}};
    return sections;
}

constexpr int sectionGap = 24;

} // namespace

MoreViewController::MoreViewController(Actions actions, std::function<void()> logout, QWidget* parent)
    : ViewController(parent)
{
    setTitle(Localized(QStringLiteral("Ещё")));
    auto* layout = new QVBoxLayout(this);
    const QFont rowFont = lightFont(16);
    for (const QList<Row>& section : rows()) {
        // titles_ gains one list per finished group, so it is empty only before the first group:
        // the gap goes between groups and never above the first.
        if (!titles_.isEmpty())
            layout->addSpacing(sectionGap);
        QStringList titles;
        for (const Row& row : section) {
            const QString title = Localized(QString::fromUtf8(row.titleKey));
            titles.append(title);
            QPushButton* button = namedButton(title, row.name, this);
            button->setFlat(true);
            button->setFont(rowFont);
            button->setStyleSheet(QStringLiteral("text-align: left"));
            layout->addWidget(button);
            // QHash::value gives an empty function for a name the shell left out, which disables
            // the button; the lambda checks again because it holds its own copy.
            const std::function<void()> action = actions.value(QString::fromUtf8(row.name));
            button->setEnabled(static_cast<bool>(action));
            connect(button, &QPushButton::clicked, this, [action] {
                if (action)
                    action();
            });
        }
        titles_.append(titles);
    }
    layout->addStretch(1);
    if (logout) {
        auto* exit = new QAction(Localized(QStringLiteral("Выход")), this);
        exit->setObjectName(QStringLiteral("logoutItem"));
        connect(exit, &QAction::triggered, this, std::move(logout));
        setRightBarButtons({exit});
    }
}

QList<QStringList> MoreViewController::sectionTitles() const
{
    // The titles as they were translated when the screen was built.
    return titles_;
}

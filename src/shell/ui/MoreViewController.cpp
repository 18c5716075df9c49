#include "shell/ui/MoreViewController.h"

#include "platform/Localization.h"

#include <QPushButton>
#include <QVBoxLayout>

MoreViewController::MoreViewController(std::vector<Entry> entries, QWidget* parent)
    : ViewController(parent)
{
    setTitle(Localized(QStringLiteral("Ещё")));
    auto* layout = new QVBoxLayout(this);
    for (Entry& entry : entries) {
        auto* button = new QPushButton(entry.title, this);
        button->setObjectName(entry.name);
        button->setFlat(true);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [action = std::move(entry.action)] {
            if (action)
                action();
        });
    }
    layout->addStretch(1);
}

#include "platform/ui/AlertWindow.h"

#include "platform/ui/ActivityIndicator.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AlertWindow::AlertWindow(const AlertRequest& request, QWidget* parent)
    : QDialog(parent)
    , title_(new QLabel(this))
    , message_(new QLabel(this))
    , presentingScreen_(request.presentingScreen)
{
    setObjectName(QStringLiteral("alert"));
    title_->setObjectName(QStringLiteral("alertTitle"));
    message_->setObjectName(QStringLiteral("alertMessage"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    for (QLabel* label : {title_, message_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    setTexts(request.title, request.message);

    auto* column = new QVBoxLayout(this);
    column->addWidget(title_);
    column->addWidget(message_);
    if (request.ownWindow) {
        auto* indicator = new ActivityIndicator(this);
        indicator->startAnimating();
        column->addWidget(indicator, 0, Qt::AlignHCenter);
    }
    for (const AlertTextField& field : request.textFields) {
        auto* edit = new QLineEdit(field.text, this);
        edit->setPlaceholderText(field.placeholder);
        edit->setEchoMode(field.secure ? QLineEdit::Password : QLineEdit::Normal);
        fields_.append(edit);
        column->addWidget(edit);
    }
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < static_cast<int>(request.buttons.size()); ++i) {
        auto* button = new QPushButton(request.buttons[i].title, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { emit buttonPressed(i); });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    setMinimumWidth(270);
}

void AlertWindow::setTexts(const QString& title, const QString& message)
{
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
}

QStringList AlertWindow::fieldTexts() const
{
    QStringList texts;
    for (const QLineEdit* field : fields_)
        texts.append(field->text());
    return texts;
}

QString AlertWindow::titleText() const
{
    return title_->text();
}

QString AlertWindow::messageText() const
{
    return message_->text();
}

QStringList AlertWindow::buttonTitles() const
{
    QStringList titles;
    for (const QPushButton* button : findChildren<QPushButton*>())
        titles.append(button->text());
    return titles;
}

void AlertWindow::closeEvent(QCloseEvent* event)
{
    // Spontaneous: the user's close button. Otherwise the program closes it (on quitting).
    event->setAccepted(!event->spontaneous());
}

bool AlertWindow::pressButton(const QString& title)
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->text() == title) {
            button->click();
            return true;
        }
    }
    return false;
}

/*
 * Builds a dialog from an AlertRequest: title and message labels, an optional spinner, line edits
 * for the text fields and a row of buttons. A press is reported as the button's index through
 * buttonPressed. Pressing a button only emits the index; closing is left to whoever listens.
 * Escape and the window's close button are routed through reject to the first declining button, or
 * to the lone button when there is only one.
 */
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
    const int count = static_cast<int>(request.buttons.size());
    const auto declines = [&](int i) { return request.buttons[size_t(i)].cancels; };
    int defaultIndex = 0;
    // The default button is the first one that does not decline, or the last one when all decline;
    // with buttons cancel and OK, the default is OK at index 1.
    while (defaultIndex < count - 1 && declines(defaultIndex))
        ++defaultIndex;
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(request.buttons[size_t(i)].title, this);
        // Auto-default is off so that moving focus between buttons does not change which one Enter
        // presses.
        button->setAutoDefault(false);
        button->setDefault(i == defaultIndex);
        // Only the first declining button becomes the cancel target.
        if (declines(i) && !cancelIndex_)
            cancelIndex_ = i;
        connect(button, &QPushButton::clicked, this, [this, i] { emit buttonPressed(i); });
        buttons->addWidget(button);
    }
    // The field texts are saved here, after the edits were filled, so that reject can restore
    // them.
    if (count == 1 && !cancelIndex_) {
        cancelIndex_ = 0;
        openingTexts_ = fieldTexts();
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

void AlertWindow::reject()
{
    // Without a cancel target, Escape does nothing and the dialog stays open.
    if (!cancelIndex_)
        return;
    // An only button that does not decline answers Escape too, but without what was typed.
    if (openingTexts_) {
        for (int i = 0; i < fields_.size(); ++i)
            fields_[i]->setText(openingTexts_->value(i));
    }
    emit buttonPressed(*cancelIndex_);
}

void AlertWindow::closeEvent(QCloseEvent* event)
{
    // Not spontaneous: the program closes it (on quitting).
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    // The person's close button answers as Escape does; the presenter takes the alert down.
    event->ignore();
    reject();
}

bool AlertWindow::pressButton(const QString& title)
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->text() == title) {
            // click() emits clicked, so pressing by title reports the same index as a real press;
            // when two buttons share a title, only the first match found is pressed.
            button->click();
            return true;
        }
    }
    return false;
}

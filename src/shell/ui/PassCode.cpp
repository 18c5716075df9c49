/*
 * Runs the passcode lock: four read-only digit fields send every key press through eventFilter,
 * which types, pastes or erases digits and moves the focus from field to field. The mode set by
 * settingsPass or settingsNewPass decides whether digits are masked and whether the fourth digit
 * submits at once. sendButtonPassCode joins the code and, from whether a code is stored and
 * whether the passcode switch is on, stores, checks or removes it. It then closes through
 * closeView, which hides the view, empties the fields and emits passCodeCompleted only after a
 * correct code.
 */
#include "shell/ui/PassCode.h"

#include "foundation/AlertHelper.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NamedButton.h"
#include "shell/PassCodeStore.h"

#include <QClipboard>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal blurRadius = 15.0;
constexpr int refocusMs = 500;

// True only for a non-empty run of ASCII digits, so one letter in a pasted text rejects the whole
// paste.
bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Renders the picture through a throwaway scene so that the blur effect applies; the effect
// belongs to the pixmap item and is deleted with the scene when the function returns.
QImage blurred(const QImage& picture)
{
    QGraphicsScene scene;
    auto* item = scene.addPixmap(QPixmap::fromImage(picture));
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(blurRadius);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    QImage result(picture.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The picture's own extent: the blur's fringe beyond it is cropped away.
    scene.render(&painter, QRectF(result.rect()), QRectF(picture.rect()));
    return result;
}

} // namespace

const QString PassCode::closeNotificationName = QStringLiteral("NSNotificationCloseViewPassCode");
const QString PassCode::emptyMarker = QString(QChar(0x200B));

PassCode::PassCode(QWidget* parent)
    : QWidget(parent)
    , titleTextLabel_(new QLabel(this))
    , backgroundImage_(new QLabel(this))
    , passView_(new QWidget(this))
    , closePassCode_(namedButton(Localized(QStringLiteral("Отмена")), "closePassCode", passView_))
    , buttonNewPassCode_(namedButton(Localized(QStringLiteral("Set")), "buttonNewPassCode", passView_))
    , buttomPassCode_(namedButton(Localized(QStringLiteral("Enter")), "buttomPassCode", passView_))
{
    setObjectName(QStringLiteral("passCodeView"));
    setAutoFillBackground(true);
    backgroundImage_->setObjectName(QStringLiteral("backgroundImage"));
    backgroundImage_->setScaledContents(true);
    titleTextLabel_->setObjectName(QStringLiteral("titleTextLabel"));
    titleTextLabel_->setAlignment(Qt::AlignCenter);
    passView_->setObjectName(QStringLiteral("passView"));

    auto* digits = new QHBoxLayout;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto* field = new QLineEdit(passView_);
        field->setObjectName(QStringLiteral("passCodeITextItem%1").arg(i + 1));
        // Only this view writes the fields: every key goes through its filter.
        field->setReadOnly(true);
        field->setContextMenuPolicy(Qt::NoContextMenu);
        field->setAcceptDrops(false);
        field->setAlignment(Qt::AlignCenter);
        // Four times the advance of the character 0, room for the single digit a field holds.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
        field->installEventFilter(this);
        digits->addWidget(field);
        fields_[i] = field;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(closePassCode_);
    buttons->addWidget(buttonNewPassCode_);
    buttons->addWidget(buttomPassCode_);
    auto* column = new QVBoxLayout(passView_);
    column->addWidget(titleTextLabel_);
    column->addLayout(digits);
    column->addLayout(buttons);

    auto* layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(backgroundImage_, 0, 0);
    layers->addWidget(passView_, 0, 0, Qt::AlignCenter);

    connect(buttomPassCode_, &QPushButton::clicked, this, &PassCode::sendButtonPassCode);
    connect(buttonNewPassCode_, &QPushButton::clicked, this, &PassCode::sendButtonPassCode);
    connect(closePassCode_, &QPushButton::clicked, this, &PassCode::closeViewPass);

    if (PassCodeStore::isSet())
        settingsPass();
    else
        settingsNewPass();
    // Run after the mode is chosen, so every field starts out holding the empty marker that
    // sendButtonPassCode treats as unfilled.
    zeroTextField();
}

QLineEdit* PassCode::passCodeITextItem(int number) const
{
    // number counts from 1; std::array::at throws std::out_of_range for anything outside 1 to 4.
    return fields_.at(std::size_t(number - 1));
}

void PassCode::settingsPass()
{
    titleTextLabel_->setText(Localized(QStringLiteral("Enter passcode")));
    buttomPassCode_->setText(Localized(QStringLiteral("Enter")));
    buttomPassCode_->show();
    closePassCode_->hide();
    buttonNewPassCode_->hide();
    // Enter mode: typed digits are masked and the fourth digit submits at once.
    isFirstEnterPass_ = false;
}

void PassCode::settingsNewPass()
{
    titleTextLabel_->setText(Localized(QStringLiteral("Enter new passcode")));
    buttomPassCode_->setText(Localized(QStringLiteral("Set")));
    buttomPassCode_->hide();
    closePassCode_->show();
    buttonNewPassCode_->show();
    // New-code mode: digits stay visible and the code waits for the Set button.
    isFirstEnterPass_ = true;
}

void PassCode::zeroTextField()
{
    for (QLineEdit* field : fields_) {
        field->setEchoMode(QLineEdit::Normal);
        field->setText(emptyMarker);
    }
}

bool PassCode::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the four digit fields are handled here; every other event goes on to the
    // default filter.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto found = std::find(fields_.begin(), fields_.end(), watched);
    if (found == fields_.end())
        return QWidget::eventFilter(watched, event);
    const int field = int(found - fields_.begin());
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
        typeDigits(field, QGuiApplication::clipboard()->text().trimmed());
        return true;
    }
    // Both erase keys clear the focused field and step back one; the event is consumed so the
    // read-only field never gets it.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
        deleteDigit(field);
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return QWidget::eventFilter(watched, event); // focus keys, Return, shortcuts
    typeDigits(field, text);
    return true;
}

bool PassCode::focusNextPrevChild(bool next)
{
    // The Tab order is rebuilt on each call: the four fields, then whichever buttons are shown. In
    // enter mode that gives five stops, so Tab from field 4 (index 3) goes to (3 + 1) % 5 = 4, the
    // submit button, and Shift+Tab from field 1 goes to (0 + 4) % 5, the same button. With the
    // focus outside the chain it counts from field 1, so Tab lands on field 2.
    QList<QWidget*> chain(fields_.begin(), fields_.end());
    for (QWidget* button : {static_cast<QWidget*>(closePassCode_), static_cast<QWidget*>(buttonNewPassCode_),
                            static_cast<QWidget*>(buttomPassCode_)})
        if (!button->isHidden())
            chain << button;
    const qsizetype at = chain.indexOf(focusWidget());
    const qsizetype count = chain.size();
    chain.at(((at < 0 ? 0 : at) + (next ? 1 : count - 1)) % count)
        ->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void PassCode::typeDigits(int field, const QString& replacement)
{
    // A run with any non-digit is refused whole, with an alert, and no field changes.
    if (!isDigits(replacement)) {
        AlertHelper::showAlertFromWithMessage(this, Localized(QStringLiteral("Only numbers")));
        return;
    }
    // One digit per field from the given one rightwards; after the last field the loop returns, so
    // pasting 123456 into field 1 fills the four fields and drops 56, and pasting 12 into field 3
    // fills fields 3 and 4.
    for (const QChar digit : replacement) {
        QLineEdit* typed = fields_[std::size_t(field)];
        typed->setText(QString(digit));
        if (!isFirstEnterPass_)
            typed->setEchoMode(QLineEdit::Password);
        if (field + 1 < int(fields_.size())) {
            fields_[std::size_t(++field)]->setFocus();
            continue;
        }
        // The fourth digit: a code being entered is checked at once; a new one waits for Set.
        if (!isFirstEnterPass_)
            sendButtonPassCode();
        return;
    }
}

void PassCode::deleteDigit(int field)
{
    QLineEdit* cleared = fields_[std::size_t(field)];
    cleared->setEchoMode(QLineEdit::Normal);
    cleared->setText(emptyMarker);
    if (field > 0)
        fields_[std::size_t(field - 1)]->setFocus();
}

void PassCode::sendButtonPassCode()
{
    QString code;
    // A field still holding the marker takes the focus and nothing is submitted; otherwise the
    // digits are joined in field order.
    for (QLineEdit* field : fields_) {
        if (field->text() == emptyMarker) {
            field->setFocus();
            return;
        }
        code += field->text();
    }
    AppSettingsScanner& settings = AppSettingsScanner::sharedAppSettings();
    const bool stored = PassCodeStore::isSet();
    const bool on = settings.isPassCode();
    // No stored code and the switch on: the new code is saved, the view turns to enter mode and
    // closes without passCodeCompleted.
    if (!stored && on) {
        PassCodeStore::store(code);
        settingsPass();
        closeView(false);
    } else if (stored && on) {
        if (PassCodeStore::matches(code))
            closeView(true);
        else
            alertWrongPassCode();
    } else if (stored) {
        // The old code confirms that the lock may be switched off.
        if (PassCodeStore::matches(code)) {
            PassCodeStore::remove();
            settingsNewPass();
            closeView(false);
        } else {
            alertWrongPassCode();
        }
    } else {
        // Neither a stored code nor the switch: there is nothing to check or set, so the view just
        // closes.
        closeView(false);
    }
}

void PassCode::closeView(bool completed)
{
    hide();
    // zeroTextField also unmasks the fields, so the next showing starts from empty fields in
    // either mode.
    zeroTextField();
    if (completed)
        emit passCodeCompleted();
}

void PassCode::closeViewPass()
{
    // Cancel posts the notification and turns the switch off before it closes the view;
    // passCodeCompleted is not emitted.
    NotificationCenter::defaultCenter().post(closeNotificationName);
    AppSettingsScanner::sharedAppSettings().setIsPassCode(false);
    closeView(false);
}

void PassCode::alertWrongPassCode()
{
    // From the view itself: its alerts are the only windows that show over the lock.
    AlertHelper::showAlertFromWithTitleMessageButtonTitleAction(
        this, QString(), Localized(QStringLiteral("InvalidPassCode")), Localized(QStringLiteral("Ok")),
        [view = QPointer<PassCode>(this)] {
            // The guard covers a view deleted while the alert was up; the view is also the timer's
            // context, so Qt drops the refocus if the view is destroyed before the timer fires.
            if (!view)
                return;
            view->zeroTextField();
            QTimer::singleShot(refocusMs, view.data(), [view] {
                view->activateWindow(); // the keys come back from the alert's window
                view->passCodeITextItem(1)->setFocus();
            });
        });
}

void PassCode::blurCurrentBackground(QWidget& window)
{
    // The picture is the window's look at the moment of the call; clearBackground drops it.
    backgroundImage_->setPixmap(QPixmap::fromImage(blurred(window.grab().toImage())));
}

void PassCode::clearBackground()
{
    backgroundImage_->clear();
}

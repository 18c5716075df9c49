#include "shell/ui/WindowLock.h"

#include "platform/MainQueue.h"
#include "platform/ui/AlertWindow.h"
#include "shell/PassCodeStore.h"
#include "shell/ui/PassCode.h"

#include <QEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QWidget>

WindowLock::WindowLock(QWidget& content)
    : QObject(&content)
    , content_(content)
    , curtain_(content, [this](const QWidget& window) { return isPassCodeAlert(window); })
    , returningClick_(content)
{
    content_.installEventFilter(this);
    // A root that changes under the lock (an automatic login) comes up on top: the layers go
    // back above it.
    if (auto* pages = qobject_cast<QStackedWidget*>(&content_))
        connect(pages, &QStackedWidget::currentChanged, this, &WindowLock::raiseLayers);
}

void WindowLock::raiseLayers()
{
    if (cover_)
        cover_->raise();
    if (passCode_)
        passCode_->raise();
}

void WindowLock::setBackgroundView()
{
    if (cover_)
        return;
    cover_ = new QWidget(&content_);
    cover_->setObjectName(QStringLiteral("coverView"));
    cover_->setAutoFillBackground(true);
    cover_->setGeometry(content_.rect());
    // The keyboard goes to the cover and no further while it hides the screens.
    cover_->setFocusPolicy(Qt::StrongFocus);
    cover_->installEventFilter(this);
    cover_->show();
    cover_->raise();
    followLayers();
    cover_->setFocus();
}

void WindowLock::removeBackgroundView()
{
    if (cover_)
        returningClick_.arm();
    delete cover_.data();
    followLayers();
}

void WindowLock::followLayers()
{
    if (isLocked()) {
        curtain_.draw();
        return;
    }
    // Not before the lock has finished: the cover often goes just before the passcode view
    // comes, and the windows must not show in between.
    MainQueue::async(this, [this] {
        if (!isLocked())
            curtain_.lift();
    });
}

bool WindowLock::isLocked() const
{
    return cover_ || isPassCodeViewShown();
}

bool WindowLock::isPassCodeAlert(const QWidget& window) const
{
    const auto* alert = qobject_cast<const AlertWindow*>(&window);
    const auto* screen = alert ? qobject_cast<const QWidget*>(alert->presentingScreen()) : nullptr;
    return screen && passCode_ && (screen == passCode_ || passCode_->isAncestorOf(screen));
}

void WindowLock::invokePassCodeView()
{
    if (isPassCodeViewShown())
        return;
    if (!passCode_) {
        passCode_ = new PassCode(&content_);
        passCode_->hide();
        passCode_->installEventFilter(this); // its closing lifts the curtain
        connect(passCode_, &PassCode::passCodeCompleted, this, [this] {
            if (passCodeCompleted_)
                passCodeCompleted_();
        });
    }
    // Only a lock worth its code hides the content behind a blur.
    if (PassCodeStore::isSet())
        passCode_->blurCurrentBackground(content_);
    else
        passCode_->clearBackground();
    passCode_->setGeometry(content_.rect());
    passCode_->show();
    passCode_->raise();
    followLayers();
    passCode_->passCodeITextItem(1)->setFocus();
}

bool WindowLock::isPassCodeViewShown() const
{
    return passCode_ && !passCode_->isHidden();
}

bool WindowLock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cover_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        return true;
    if (watched == passCode_ && event->type() == QEvent::Hide && !event->spontaneous())
        followLayers();
    if (watched == &content_ && event->type() == QEvent::Resize) {
        if (cover_)
            cover_->setGeometry(content_.rect());
        if (passCode_)
            passCode_->setGeometry(content_.rect());
    }
    return QObject::eventFilter(watched, event);
}

#include "shell/ui/WindowLock.h"

#include "platform/MainQueue.h"
#include "platform/ui/AlertWindow.h"
#include "platform/ui/ViewController.h"
#include "shell/PassCodeStore.h"
#include "shell/ui/PassCode.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QWidget>

#include <utility>

namespace {

// Whether `widget` is `layer` itself or one of its controls; a layer not yet made holds none.
bool isPartOf(const QWidget* widget, const QWidget* layer)
{
    return layer && (layer == widget || layer->isAncestorOf(widget));
}

} // namespace

WindowLock::WindowLock(QWidget& content)
    : QObject(&content)
    , content_(content)
    , curtain_(content, [this](const QWidget& window) { return isPassCodeAlert(window); })
    , returningClick_(content)
{
    content_.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keysToLayer(now); });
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
    keepKeys();
    layersTookKeys_ = true;
    cover_->setFocus();
}

void WindowLock::removeBackgroundView()
{
    if (!cover_) {
        followLayers();
        return;
    }
    returningClick_.arm();
    // A control under the cover given the keys while the window was away (a link opening a
    // screen) has them once the lock is gone. The cover goes out of the layers before it is
    // deleted, so the control Qt hands its keys to is not taken for one asking for them.
    keepKeys();
    QWidget* going = std::exchange(cover_, nullptr);
    if (isPassCodeViewShown())
        layerKeys()->setFocus();
    delete going;
    followLayers();
}

void WindowLock::followLayers()
{
    if (isLocked()) {
        curtain_.draw();
        return;
    }
    giveKeysBack();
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
    return screen && isPartOf(screen, passCode_);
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
    keepKeys();
    layersTookKeys_ = true;
    passCode_->passCodeITextItem(1)->setFocus();
}

bool WindowLock::isUnderLayers(const QWidget* widget) const
{
    if (!widget || !content_.isAncestorOf(widget))
        return false;
    return !isPartOf(widget, cover_) && !isPartOf(widget, passCode_);
}

QWidget* WindowLock::layerKeys() const
{
    if (!isPassCodeViewShown())
        return cover_;
    QWidget* typed = passCode_->focusWidget();
    return typed && typed->isVisible() ? typed : passCode_->passCodeITextItem(1);
}

void WindowLock::keepKeys()
{
    if (QWidget* held = content_.window()->focusWidget(); isUnderLayers(held))
        keepForAfterLock(held);
}

void WindowLock::keysToLayer(QWidget* now)
{
    if (!isLocked() || !isUnderLayers(now))
        return;
    keepForAfterLock(now);
    layerKeys()->setFocus();
}

void WindowLock::keepForAfterLock(QWidget* control)
{
    keysAfterLock_ = control;
    screenAfterLock_ = nullptr;
    for (QWidget* parent = control->parentWidget(); parent && !screenAfterLock_; parent = parent->parentWidget())
        screenAfterLock_ = qobject_cast<ViewController*>(parent);
}

void WindowLock::giveKeysBack()
{
    const QPointer<QWidget> kept = std::exchange(keysAfterLock_, nullptr);
    const QPointer<ViewController> screen = std::exchange(screenAfterLock_, nullptr);
    if (!std::exchange(layersTookKeys_, false))
        return;
    if (kept && kept->isVisible() && kept->isEnabled()) {
        kept->setFocus();
        return;
    }
    // No control held the keys as the lock came, or the one that did went while the lock was up
    // (deleted or hidden): the keys would stay with the layer that has gone, where nothing shows
    // them. That control's screen gives them to one of its controls, or, without one, the window
    // to the first of its own.
    if (screen && screen->isVisible())
        screen->takeKeys();
    if (const QWidget* now = content_.window()->focusWidget(); now && now->isVisible() && isUnderLayers(now))
        return;
    for (QWidget* next = content_.nextInFocusChain(); next != &content_; next = next->nextInFocusChain()) {
        if (isUnderLayers(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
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

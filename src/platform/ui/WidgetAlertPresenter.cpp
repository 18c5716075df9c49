#include "platform/ui/WidgetAlertPresenter.h"

#include "platform/MainQueue.h"
#include "platform/ui/AlertWindow.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>

namespace {

// In the middle of the window it is shown over and inside it, however long its texts are.
void placeOver(AlertWindow& alert, const QWidget* host)
{
    if (!host)
        return;
    alert.adjustSize();
    WindowPlacement::centreOver(alert, *host);
}

} // namespace

WidgetAlertPresenter::~WidgetAlertPresenter()
{
    for (auto& [id, window] : shown_)
        delete window.data();
}

QWidget* WidgetAlertPresenter::hostFor(QObject* presentingScreen)
{
    QWidget* host = nullptr;
    if (auto* screen = qobject_cast<QWidget*>(presentingScreen))
        host = screen->window();
    // Otherwise the topmost window: a modal one (a form sheet) sits above the main window.
    if (!host)
        host = QApplication::activeModalWidget();
    if (!host)
        host = QApplication::activeWindow();
    // Never another alert: its dismissal would take this one down with it unread.
    while (qobject_cast<AlertWindow*>(host))
        host = host->parentWidget();
    if (host)
        return host;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowType() == Qt::Window && !qobject_cast<AlertWindow*>(top))
            return top;
    }
    return nullptr;
}

AlertPresenter::AlertId WidgetAlertPresenter::present(const AlertRequest& request)
{
    const AlertId id = next_++;
    QWidget* host = hostFor(request.presentingScreen);
    auto* window = new AlertWindow(request, request.ownWindow ? nullptr : host);
    if (request.ownWindow) {
        window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->setWindowModality(Qt::ApplicationModal);
    } else {
        window->setWindowModality(window->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    }
    window->setAttribute(Qt::WA_QuitOnClose, false); // closing the last screen ends the program
    std::vector<AlertButton> buttons = request.buttons;
    QObject::connect(window, &AlertWindow::buttonPressed, window, [this, id, buttons](int index) {
        const QStringList texts = shown_.count(id) && shown_[id] ? shown_[id]->fieldTexts() : QStringList();
        close(id);
        if (const auto& action = buttons[static_cast<size_t>(index)].action)
            action(texts);
    });
    shown_[id] = window;
    placeOver(*window, host);
    window->show();
    window->raise();
    return id;
}

void WidgetAlertPresenter::update(AlertId id, const QString& title, const QString& message)
{
    if (AlertWindow* shown = window(id)) {
        shown->setTexts(title, message);
        placeOver(*shown, hostFor(shown->presentingScreen()));
    }
}

void WidgetAlertPresenter::dismiss(AlertId id, const std::function<void()>& completion)
{
    const bool wasShown = window(id) != nullptr;
    close(id);
    if (!completion)
        return;
    // Like a dismissal that ends after its animation: the completion comes on a later turn.
    if (wasShown)
        MainQueue::async(completion);
    else
        completion();
}

AlertWindow* WidgetAlertPresenter::window(AlertId id) const
{
    const auto it = shown_.find(id);
    return it == shown_.end() ? nullptr : it->second.data();
}

void WidgetAlertPresenter::close(AlertId id)
{
    const auto it = shown_.find(id);
    if (it == shown_.end())
        return;
    QPointer<AlertWindow> shown = it->second;
    shown_.erase(it);
    if (shown) {
        // Not close(): a dialog's close asks reject(), which an alert refuses.
        shown->hide();
        shown->deleteLater();
    }
}

#pragma once
// A screen: a widget with the lifecycle the screens are written against. `viewDidLoad` runs once,
// before the screen is first shown (or when `loadViewIfNeeded` asks for it); `viewWillAppear` and
// `viewWillDisappear` run each time the screen is shown or hidden by the program (a navigation
// push or pop, a tab change, a presentation), not when the user merely minimises the window nor
// while the lock's curtain hides it.
// A screen also carries what a navigation bar shows for it (title, bar buttons) and can present
// another screen as a form sheet or a popover; a presented screen belongs to the presentation
// and is deleted once it has been dismissed. A form sheet's navigation container gives its root
// "Отмена" on the left of the bar unless the root put buttons on its bar itself.
#include <QAction>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class NavigationController;

class ViewController : public QWidget {
    Q_OBJECT
public:
    enum class PresentationStyle { FormSheet, Popover };

    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    bool isViewLoaded() const { return viewLoaded_; }
    void loadViewIfNeeded();

    // What a navigation bar shows while this screen is on top.
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QList<QAction*> leftBarButtons() const { return leftButtons_; }
    QList<QAction*> rightBarButtons() const { return rightButtons_; }
    // A left button replaces the back button, like a custom back button does.
    void setLeftBarButtons(const QList<QAction*>& actions);
    void setRightBarButtons(const QList<QAction*>& actions);
    // The nearest navigation container holding this screen, if any.
    NavigationController* navigationController() const;

    // Presentation.
    PresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(PresentationStyle style) { presentationStyle_ = style; }
    QSize preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(const QSize& size) { preferredContentSize_ = size; }
    // The widget a popover points at; without one it opens in the middle of the presenter.
    void setPopoverSourceWidget(QWidget* source) { popoverSource_ = source; }
    // A popover that lets the clicks around it through (a keyboard under its field): a click
    // outside it closes it and goes on to the control it was aimed at, where a click outside any
    // other popover only closes it.
    void setPopoverPassesClicks(bool passes);

    // Shows `screen` above this one; `completion` runs once it is on screen. A screen that is
    // already presenting keeps its presentation and refuses a second one (returns false; the
    // caller then keeps `screen`).
    bool present(ViewController* screen, std::function<void()> completion = {});
    // Takes down the screen this one presents, or, when it presents nothing, this screen from
    // its presenter. `completion` runs once the screen is gone.
    void dismiss(std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }

    // The keys to this screen, unless one of its controls holds them: to the control that last
    // held them here, else to its first control that takes typing or arrows, else to its first
    // button. In a window that is not active they wait there for its activation.
    void takeKeys();

signals:
    void navigationItemChanged();

protected:
    virtual void viewDidLoad() { }
    virtual void viewWillAppear() { }
    virtual void viewWillDisappear() { }

    // The screen this one presents is about to be taken down and deleted: a presenter that
    // keeps a screen inside it takes that screen back here.
    virtual void presentedWillGo(ViewController* /*presented*/) { }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A presented screen closed by the window system (its close button) or by Escape is
    // dismissed, so its presenter can present again.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placePresented(ViewController* screen) const;
    QWidget* firstControl() const;

    bool viewLoaded_ = false;
    QString title_;
    QList<QAction*> leftButtons_;
    QList<QAction*> rightButtons_;
    PresentationStyle presentationStyle_ = PresentationStyle::FormSheet;
    QSize preferredContentSize_;
    QPointer<QWidget> popoverSource_;
    bool popoverPassesClicks_ = false;
    // Closed by a press outside it, whose release may still come to this popover's window.
    bool closedByPressOutside_ = false;
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
};

/*
 * Builds the screen that every camera screen shares: a preview widget that takes all the stretch
 * in a margin-free vertical layout, then the title and a cancel action on the bar. Subclasses add
 * their own widgets to that layout below the preview.
 */
#include "smsimport/ui/camera/CameraViewController.h"

#include <QAction>
#include <QVBoxLayout>

CameraViewController::CameraViewController(const QString& title, const QString& cancelText, QWidget* parent)
    : ViewController(parent)
    , layout_(new QVBoxLayout(this))
    , preview_(new QWidget(this))
{
    setTitle(title);
    preview_->setObjectName(QStringLiteral("preview"));
    layout_->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the preview all the room that widgets added later below it do not take.
    layout_->addWidget(preview_, 1);
    auto* cancelButton = new QAction(cancelText, this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QAction::triggered, this, &CameraViewController::cancel);
    setRightBarButtons({cancelButton});
}

// With no `onCancel` set, the button does nothing.
void CameraViewController::cancel()
{
    if (onCancel_)
        onCancel_();
}

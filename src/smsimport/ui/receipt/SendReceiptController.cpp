/*
 * Builds the receipt menu as one column: a caption over the two QR choices, a caption over the two
 * photo choices, then a stretch that pushes the cancel button to the bottom. Every button comes
 * from addChoice, which closes the menu on a click and then queues that button's action on the
 * main queue.
 */
#include "smsimport/ui/receipt/SendReceiptController.h"

#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/ui/NamedButton.h"
#include "platform/ui/ScreenPresenter.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* caption(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(Localized(key), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

SendReceiptController::SendReceiptController(Actions actions, QWidget* parent)
    : ViewController(parent)
    , actions_(std::move(actions))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption(QStringLiteral("Автоматический ввод операций по QR"), this));
    layout->addWidget(addChoice(QStringLiteral("Распознать QR-код"), "qrCameraButton", actions_.onQRCodeCamera));
    layout->addWidget(addChoice(QStringLiteral("Выбрать QR-код"), "qrGalleryButton", actions_.onQRCodeGallery));
    layout->addWidget(
        caption(QStringLiteral("Отправить изображение на сервер, для ручной обработки в веб-версии"), this));
    layout->addWidget(addChoice(QStringLiteral("Сфотографировать чек"), "cameraButton", actions_.onOpenCamera));
    layout->addWidget(addChoice(QStringLiteral("Выбрать чек из галереи"), "galleryButton", actions_.onOpenGallery));
    layout->addStretch();
    // Cancel gets an empty action, so its click only closes the menu.
    layout->addWidget(addChoice(QStringLiteral("Отмена"), "cancelButton", {}));
    setPreferredContentSize(QSize(320, 330));
}

QPushButton* SendReceiptController::addChoice(const QString& textKey, const char* name, Action action)
{
    QPushButton* button = namedButton(Localized(textKey), name, this);
    // The action is copied into the slot, and MainQueue::async runs it after this click handler
    // has returned rather than inside it.
    connect(button, &QPushButton::clicked, this, [this, action] {
        // The menu is down before the choice runs: a choice may present a screen of its own.
        ScreenPresenter::close(*this);
        if (action)
            MainQueue::async(action);
    });
    return button;
}

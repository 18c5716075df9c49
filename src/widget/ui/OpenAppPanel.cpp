/*
 * Stacks a wrapping, centred label above the button and forwards the button's click as
 * openApplication; subclasses set the texts.
 */
#include "widget/ui/OpenAppPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OpenAppPanel::OpenAppPanel(QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel)
    , button_(new QPushButton)
{
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label_, 1);
    column->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &OpenAppPanel::openApplication);
}

#include "platform/ui/CustomSegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

CustomSegmentedControl::CustomSegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group_->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(titles[i]);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    setSelectedIndex(0);
    connect(group_, &QButtonGroup::idClicked, this, &CustomSegmentedControl::tapped);
}

void CustomSegmentedControl::setSelectedIndex(int index)
{
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
        selected_ = index;
    }
}

QWidget* CustomSegmentedControl::buttonAt(int index) const
{
    return group_->button(index);
}

void CustomSegmentedControl::tapped(int index)
{
    if (index == selected_)
        return;
    selected_ = index;
    emit touchUpInsideSegmentIndex(index);
}

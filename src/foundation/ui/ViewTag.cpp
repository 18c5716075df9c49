/*
 * Stores a tag as a dynamic property on the widget and searches only direct children, where the
 * first match wins.
 */
#include "foundation/ui/ViewTag.h"

#include <QWidget>

namespace {
const char* const tagProperty = "lwViewTag";
} // namespace

void ViewTag::set(QWidget* view, int tag)
{
    view->setProperty(tagProperty, tag);
}

QWidget* ViewTag::viewWithTag(const QWidget* parent, int tag)
{
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child without the property reads as 0, so only nonzero tags single out tagged
        // children.
        if (child->property(tagProperty).toInt() == tag)
            return child;
    }
    return nullptr;
}

void ViewTag::remove(const QWidget* parent, int tag)
{
    // Deleting a null pointer does nothing, so removing a missing tag is harmless.
    delete viewWithTag(parent, tag);
}

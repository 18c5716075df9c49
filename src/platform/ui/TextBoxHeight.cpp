#include "platform/ui/TextBoxHeight.h"

#include <QAbstractTextDocumentLayout>
#include <QTextEdit>

#include <cmath>

namespace TextBoxHeight {

void followText(QTextEdit& box)
{
    // The document is laid out again for each text and each width of the box.
    QObject::connect(box.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, &box,
                     [&box](const QSizeF& size) {
                         const QMargins margins = box.contentsMargins();
                         box.setMinimumHeight(int(std::ceil(size.height())) + margins.top() + margins.bottom());
                     });
}

} // namespace TextBoxHeight

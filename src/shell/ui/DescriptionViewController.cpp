/*
 * Builds the about screen: two plain-text browsers of localized text, stacked with equal stretch,
 * and a title that viewDidLoad extends with the version passed in.
 */
#include "shell/ui/DescriptionViewController.h"

#include "platform/Localization.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Links are not followed and the text is set as plain text, so the localized string is shown
// exactly as written, inside a 12-pixel margin.
QTextBrowser* aboutText(const QString& key, const char* name, QWidget* parent)
{
    auto* text = new QTextBrowser(parent);
    text->setObjectName(QLatin1String(name));
    text->setOpenLinks(false);
    text->setPlainText(Localized(key));
    text->document()->setDocumentMargin(12);
    return text;
}

} // namespace

DescriptionViewController::DescriptionViewController(const QString& applicationVersion, QWidget* parent)
    : ViewController(parent)
    , applicationVersion_(applicationVersion)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(aboutText(QStringLiteral("AboutProgramText"), "aboutProgrammTextView", this), 1);
    layout->addWidget(aboutText(QStringLiteral("AboutProgramDetails"), "aboutProgrammText", this), 1);
}

void DescriptionViewController::viewDidLoad()
{
    // An empty title falls back to a localized default; a title "Budget" with version "3.4"
    // becomes "Budget v.3.4".
    const QString name = title().isEmpty() ? Localized(QStringLiteral("О программе")) : title();
    setTitle(QStringLiteral("%1 v.%2").arg(name, applicationVersion_));
}

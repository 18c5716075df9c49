#pragma once
// A read-only page of HTML for the shell's message and service pages: it runs no script and
// follows no link itself; a tapped web or mail link is handed to the system (the browser or the
// mail program), anything else is ignored.
#include <QTextBrowser>

class ExternalLinkBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    explicit ExternalLinkBrowser(QWidget* parent = nullptr);

    static bool opensOutside(const QUrl& link);
};

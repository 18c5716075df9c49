#pragma once
// The sheet of the service's message to users: its title, its text as a page (links open in the
// system browser, no script runs) and an "OK" button; the button, Return and the bar's close
// item all take the sheet down.
#include "platform/ui/ViewController.h"
#include "shell/WhatsNewMessageDTO.h"

class ExternalLinkBrowser;

class WhatsNewViewController final : public ViewController {
    Q_OBJECT
public:
    explicit WhatsNewViewController(const WhatsNewMessageDTO& message, QWidget* parent = nullptr);

    void close();
    ExternalLinkBrowser* page() const { return page_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ExternalLinkBrowser* page_;
};

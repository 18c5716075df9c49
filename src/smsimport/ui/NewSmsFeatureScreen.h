#pragma once
// The introduction of SMS import: a text with a link to the service's page about the parser, a
// "now" button that leads to the import settings and a "later" button. What each does is up to
// the flow that shows it; a tap on the text outside the link, or anywhere else on the screen,
// runs `onEmptyPlace`.
#include "platform/ui/ViewController.h"

#include <functional>

class QPushButton;
class TappedTextView;

class NewSmsFeatureScreen final : public ViewController {
    Q_OBJECT
public:
    using Block = std::function<void()>;

    explicit NewSmsFeatureScreen(QWidget* parent = nullptr);

    void setOnConfigNow(Block block) { onConfigNow_ = std::move(block); }
    void setOnConfigLater(Block block) { onConfigLater_ = std::move(block); }
    void setOnAboutParser(Block block) { onAboutParser_ = std::move(block); }
    void setOnEmptyPlace(Block block) { onEmptyPlace_ = std::move(block); }

    QPushButton* nowButton() const { return now_; }
    QPushButton* laterButton() const { return later_; }
    TappedTextView* textView() const { return text_; }

protected:
    void viewDidLoad() override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static void run(const Block& block);

    QPushButton* now_;
    QPushButton* later_;
    TappedTextView* text_;
    Block onConfigNow_;
    Block onConfigLater_;
    Block onAboutParser_;
    Block onEmptyPlace_;
};

#pragma once
// The about screen: the application's name and version in the title, over two texts about the
// program.
#include "platform/ui/ViewController.h"

class QTextBrowser;

class DescriptionViewController final : public ViewController {
    Q_OBJECT
public:
    explicit DescriptionViewController(const QString& applicationVersion, QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;

private:
    QString applicationVersion_;
};

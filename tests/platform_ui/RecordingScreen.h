#pragma once
// A screen that writes down its lifecycle calls, for the container and presentation tests.
#include "platform/ui/ViewController.h"

#include <QStringList>

class RecordingScreen : public ViewController {
public:
    explicit RecordingScreen(const QString& name, QStringList* log)
        : name_(name)
        , log_(log)
    {
        setTitle(name);
    }

protected:
    void viewDidLoad() override { log_->append(name_ + ".load"); }
    void viewWillAppear() override { log_->append(name_ + ".appear"); }
    void viewWillDisappear() override { log_->append(name_ + ".disappear"); }

private:
    QString name_;
    QStringList* log_;
};

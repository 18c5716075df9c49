#pragma once
// The introduction of SMS import on the tablet: a sheet over the window's root screen. "Later"
// or a tap outside the link closes it and runs the completion; "now" turns it into the import
// settings; closing the sheet's window runs nothing.
#include "platform/ui/NavigationController.h"
#include "smsimport/ui/SmsImportStores.h"

#include <QObject>
#include <QPointer>

#include <functional>

class NewSmsFeatureIPadFlow final : public QObject {
    Q_OBJECT
public:
    explicit NewSmsFeatureIPadFlow(SmsImportStores stores, QObject* parent = nullptr);

    void configureCompletion(ViewController& root, std::function<void()> completion);
    void dismissPopoverWithCompletion(std::function<void()> completion);

    NavigationController* presentedController() const { return presented_; }

protected:
    // The sheet's window closed by the user: gone without the completion.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSettings();
    void presentSheet(NavigationController* sheet);

    SmsImportStores stores_;
    QPointer<ViewController> root_;
    QPointer<NavigationController> presented_;
};

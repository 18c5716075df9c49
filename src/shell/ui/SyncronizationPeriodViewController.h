#pragma once
// The automatic synchronisation period: the seven choices of the settings store's period table,
// the current one checked. A tap hands its index back to the settings screen.
#include "shell/ui/CheckListViewController.h"

#include <functional>

class SyncronizationPeriodViewController final : public CheckListViewController {
    Q_OBJECT
public:
    // The localisation keys of the periods, by "sync_time" index.
    static QStringList periodKeys();

    SyncronizationPeriodViewController(int selectedRow, std::function<void(quint32 chosenPeriod)> unwind,
                                       QWidget* parent = nullptr);

private:
    void chosen(int row) override;

    std::function<void(quint32)> unwind_;
};

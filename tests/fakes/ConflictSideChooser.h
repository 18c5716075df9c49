#pragma once
// An alert presenter that answers every synchronisation conflict at once for one side, as a user
// who always takes that side would (or cancels the run, leaving it unanswered), and counts the
// answers; other alerts are not shown.
// Installed while alive. Main thread only, like the real one.
#include "platform/AlertPresenter.h"

#include <functional>

class ConflictSideChooser final : public AlertPresenter {
public:
    enum class Side { server, local, cancel };

    explicit ConflictSideChooser(Side side);
    ~ConflictSideChooser() override;

    void setSide(Side side) { side_ = side; }
    // Called after each answer (a process that may be killed reports it at once).
    void setWhenAnswered(std::function<void()> hook) { whenAnswered_ = std::move(hook); }
    // Conflicts answered so far.
    int answered() const { return answered_; }

    AlertId present(const AlertRequest& request) override;
    void update(AlertId, const QString&, const QString&) override { }
    void dismiss(AlertId, const std::function<void()>& completion) override;

private:
    Side side_;
    std::function<void()> whenAnswered_;
    int answered_ = 0;
    AlertId shown_ = 0;
};

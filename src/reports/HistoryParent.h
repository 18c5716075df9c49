#pragma once
// What a history strategy asks of whoever shows it (the history's model): the waiting indicator
// while a load runs, and the end of every load (the rows and the date label are shown anew).
class HistoryParent {
public:
    virtual ~HistoryParent() = default;

    virtual void activityIndicator(bool animating) = 0;
    virtual void historyLoaded() = 0;
};

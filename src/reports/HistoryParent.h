#pragma once
// What a history strategy asks of the screen that shows it: the waiting indicator while a load
// runs, and the end of every load (the screen redraws its table and its date label).
class HistoryParent {
public:
    virtual ~HistoryParent() = default;

    virtual void activityIndicator(bool animating) = 0;
    virtual void historyLoaded() = 0;
};

#pragma once
// Whether the introduction of SMS import is due: once per user (remembered in the user's state
// dictionary, so a restart does not show it again) and at most once per process, whoever logs
// in. A user without a state dictionary yet is shown it and nothing is remembered.
#include <QString>

class NewSmsFeatureOnce {
public:
    bool showNewSmsFeatureScreen(const QString& identString);

private:
    bool askedInThisProcess_ = false;
};

#pragma once
// The groups of the category and source pickers the user closed: ids in the standard defaults
// under "closedCategories", shared by both pickers and by every user of the device (logout does
// not clear them). A missing key and an empty list differ: a missing key opens every group.
#include <QList>

class UserDefaults;

class ClosedCategories {
public:
    explicit ClosedCategories(UserDefaults& defaults);

    bool exists() const;
    QList<qint32> ids() const;
    void add(qint32 id);
    // Every occurrence goes; nothing happens when the key is missing.
    void remove(qint32 id);

private:
    UserDefaults& defaults_;
};

#pragma once
// The More tab: a list of what the application offers beyond the tabs. Each entry is a title
// and what a tap does; the shell gives the entries that exist (logging out, for now).
#include "platform/ui/ViewController.h"

#include <functional>
#include <vector>

class MoreViewController final : public ViewController {
    Q_OBJECT
public:
    struct Entry {
        QString name; // the entry's button is found by this object name
        QString title;
        std::function<void()> action;
    };

    explicit MoreViewController(std::vector<Entry> entries, QWidget* parent = nullptr);
};

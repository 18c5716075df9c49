#pragma once
// What the widget shows while nobody is logged in to the application: a request to log in
// there, and the open-app button.
#include "widget/ui/OpenAppPanel.h"

class PleaseLoginView final : public OpenAppPanel {
    Q_OBJECT
public:
    using OpenAppPanel::OpenAppPanel;

    void localize();
};

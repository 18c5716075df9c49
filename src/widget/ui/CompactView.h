#pragma once
// The widget in its compact look: one line of text (how to get the large widget, or the request
// to log in) and the open-app button.
#include "widget/ui/OpenAppPanel.h"

class CompactView final : public OpenAppPanel {
    Q_OBJECT
public:
    using OpenAppPanel::OpenAppPanel;

    void localizeButton();
    void localizeLabel(bool logged);
};

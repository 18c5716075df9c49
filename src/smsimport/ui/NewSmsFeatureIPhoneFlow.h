#pragma once
// The introduction of SMS import on the phone: the window's root between login and the tab bar.
// "Now" leads to the tab bar and its SMS settings, "later" to the tab bar only; a tap outside the
// link does nothing. The window's side is the application's: it is handed in.
#include <functional>

class ViewController;

class NewSmsFeatureIPhoneFlow {
public:
    struct Window {
        std::function<void(ViewController* screen)> setRoot;
        std::function<void()> showTabBar;
        std::function<void()> showSmsSettings;
    };

    static void configure(const Window& window);
};

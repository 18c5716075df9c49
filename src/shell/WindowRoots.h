#pragma once
// The window's root screens as the application delegate swaps them: the login stack while
// nobody is logged in, the main screen after login.

class WindowRoots {
public:
    virtual ~WindowRoots() = default;
    // Nothing when the login stack is already the root.
    virtual void setLoginViewAsRoot() = 0;
    // The main screen at its first tab, its operation screen at the root of its stack.
    virtual void setMainScreenAsRoot() = 0;
    // Whether the main screen is the one shown (not the login stack, nor a screen in its place).
    virtual bool isMainScreenRoot() const = 0;
};

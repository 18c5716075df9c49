#pragma once
// The penniweave:// links the widget opens: "penniweave://localhost/open?amount=..." (the
// expense entry with an amount) and "penniweave://localhost/settings?fastOperationToOpen=N"
// (a fast-operation template's settings). The link is recognised on its raw text, case
// included, as the desktop handed it over. At most one action is pending: it runs as soon as a
// main screen has appeared (at once when one already has), and each new link replaces it.
//
// Outside input is bounded here: the amount keeps at most 64 characters (the entry checks it
// like any typed amount) and a template index that is not 0 to 5 means "none".
#include <QString>

class MainScreenEntries;

class AppURLParser {
public:
    enum class Action { none = 0, openExpenseEntry = 1, openTemplateSettings = 2 };
    static constexpr int amountLimit = 64;
    static constexpr qint64 templateCount = 6;

    static AppURLParser& sharedParser();
    AppURLParser() = default;

    // Where actions go (GlobalActions in the application); none: actions wait.
    void setTarget(MainScreenEntries* target) { target_ = target; }

    // True when the link is one of the two; anything else clears the pending action.
    bool parseURL(const QString& url);
    void onRootTabBarControllerViewDidLoad();
    void onHalfSplitControllerViewDidLoad();
    // Runs and clears the pending action.
    void execute();
    // At logout: a link that arrives now waits for the next main screen.
    void clearAppearanceFlags();

    Action action() const { return action_; }
    QString amountString() const { return amountString_; }
    qint64 fastOperationToOpen() const { return fastOperationToOpen_; }

private:
    static qint64 templateIndex(const QString& value);

    Action action_ = Action::none;
    QString amountString_;
    qint64 fastOperationToOpen_ = -1;
    bool rootTabBarControllerViewDidLoad_ = false;
    bool halfSplitControllerViewDidLoad_ = false;
    MainScreenEntries* target_ = nullptr;
};

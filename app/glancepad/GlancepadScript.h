#pragma once
// The widget driven from a file instead of by hand, so a check can run the whole program: each
// line is one payment as the user enters it, the keys of its amount ("0" to "9", "." or "," for
// the separator), a blank, and the slot whose template button is tapped. The keys and the tap go
// through the real buttons. A line may end with the title the slot's button must show first: the
// run says on its output that it waits for it, and waits (a minute at most) while the widget
// follows the application's changes. A payment the widget did not take (the amount still there
// after the tap) ends the run.
#include <QString>
#include <QStringList>

#include <optional>

class TodayViewController;

class GlancepadScript {
public:
    // Takes "--script FILE" off the arguments and answers FILE; nothing when it is not there.
    static std::optional<QString> takeOption(QStringList& arguments);
    static QString helpLine();

    explicit GlancepadScript(TodayViewController& controller);

    // What went wrong; empty when every payment was taken.
    QString run(const QString& path);

private:
    QString enter(const QString& line);
    // True once the slot's button shows `title`.
    bool waitForTitle(int slot, const QString& title);

    TodayViewController& controller_;
};

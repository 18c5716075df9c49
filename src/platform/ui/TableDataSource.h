#pragma once
// What a table view asks of the screen that owns it: how many sections and rows there are,
// what each section header and each cell shows (the data source), and what happens on a tap
// (the delegate). The answers must stay the same until the screen calls `reloadData`.
#include <QColor>
#include <QIcon>
#include <QString>

struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

// A standard cell: a text, an optional detail text on the right, an image and an accessory.
// The detail is most often an amount, which is shown whole: the text gives way when the row is
// short of room, but never the part of it that says when (its time, day or period). Sums of
// several currencies stand one per line, and the row is as tall as its lines. A detail that is a
// setting's value gives way to the text instead.
// A row of a tree is indented by its level and may carry a group button that opens or closes
// the rows under it (the data source decides which rows those are).
struct TableCell {
    enum class Accessory { None, Checkmark, DisclosureIndicator };
    enum class Group { None, Closed, Open };

    QString text;
    QString detailText;
    QIcon image;
    QColor textColor; // invalid: the style's colour
    QColor detailTextColor; // invalid: the style's muted colour
    bool detailGivesWay = false; // the text stays whole and the detail is shortened at its end
    int textKept = 0; // how many characters at the start of the text never give way
    Accessory accessory = Accessory::None;
    bool selectable = true;
    int indentationLevel = 0;
    Group group = Group::None;
};

class TableDataSource {
public:
    virtual ~TableDataSource() = default;

    virtual int numberOfSections() const { return 1; }
    virtual int numberOfRowsInSection(int section) const = 0;
    virtual TableCell cellForRowAt(const IndexPath& indexPath) const = 0;
    // An empty title shows no header.
    virtual QString titleForHeaderInSection(int /*section*/) const { return {}; }
    // What names the row across reloads (a record's key, say). When every row has one, a reload
    // keeps the rows whose id stays (moving and repainting those that changed), removes and
    // inserts the others, and so keeps the selection and the scroll position; without one (empty, the
    // default), a reload shows the whole list afresh.
    virtual QString rowIdAt(const IndexPath& /*indexPath*/) const { return {}; }
};

class TableDelegate {
public:
    virtual ~TableDelegate() = default;

    virtual void didSelectRowAt(const IndexPath& /*indexPath*/) { }
    // A row height in pixels, or 0 for the standard height.
    virtual int heightForRowAt(const IndexPath& /*indexPath*/) const { return 0; }
    // Whether the row offers "delete" (its context menu and the Delete key); asked each time.
    virtual bool canEditRowAt(const IndexPath& /*indexPath*/) const { return false; }
    // The user asked to delete a row that can be edited.
    virtual void commitDeleteRowAt(const IndexPath& /*indexPath*/) { }
    // The group button of a row was tapped (the row itself is not selected).
    virtual void didToggleGroupAt(const IndexPath& /*indexPath*/) { }
};

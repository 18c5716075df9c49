#pragma once
// What the person changed on a form: a screen reads an object's values into its form, the person
// edits some of them, and the save hands over both the values the form was read with and those it
// is saved with. A run may write the object in between (another member's change received), so
// the save's write puts onto the object, as it stands inside the write transaction, only the
// values that differ between the two; the rest stays as the run left it. The person's change goes
// out as made, whatever value it sets, an earlier one included.
#include <QVariantMap>

namespace FormEdit {

// The values of `saved` that differ from those the form was `read` with; one the form was not
// read with counts as changed. Values compare as QVariant does: a number read as text and saved
// as a number is the same value.
QVariantMap changed(const QVariantMap& read, const QVariantMap& saved);
// `now`, the object's values as it stands, with the values changed on the form on top.
QVariantMap onto(QVariantMap now, const QVariantMap& read, const QVariantMap& saved);

} // namespace FormEdit

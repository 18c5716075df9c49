#pragma once
// A read-only text box of a few lines (a result, a notice) shows them whole: it is never lower
// than its text at its width, so it grows with a longer text, a narrower window or the other
// language instead of scrolling it.
class QTextEdit;

namespace TextBoxHeight {

void followText(QTextEdit& box);

} // namespace TextBoxHeight

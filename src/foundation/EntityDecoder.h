#pragma once
// The entity decoding of reply texts (AllFunc::replaceHTMLCodes) in one pass over the text. The
// decoding is defined as passes repeated until one changes nothing: each pass first turns the
// backslash forms the service returns ("\&#039;", "\&amp;#039;", "\&quot;", "\&amp;quot;") into
// their character, then every "&name;" it knows into its character; what a pass makes is read
// again by the next. Repeating the passes costs the square of the text for a text encoded many
// times over ("&amp;amp;amp;...") or holding many "&" ("&&&...&;"), so the same result is reached
// here from the left in one go: the decoded text is kept as it grows, an entity is decoded as soon
// as its ";" arrives, and what that makes is taken as the next character in its place.
//
// Where the two kinds of rule meet (a backslash form and the entity inside it), the passes decide
// by which came first: a backslash form wins when all of it is there by the pass that would decode
// the entity. So every character carries the pass that made it, and those meetings are decided as
// the passes decide them.
#include <QString>

class EntityDecoder {
public:
    static QString decode(const QString& text);
};

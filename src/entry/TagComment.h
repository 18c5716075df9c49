#pragma once
// Tags live in an operation's comment as their names in square brackets. Whether a comment
// carries a tag is a case-insensitive containment of the bare name; taking a tag out removes
// every exact "[name] " (a bare name without brackets stays), putting one in appends "[name] ",
// after one space when the comment does not end with one.
#include <QString>

class TagComment {
public:
    // The comment the editor starts from: a non-empty one gets one space to type after.
    static QString initialText(const QString& passed);
    static bool containsTag(const QString& comment, const QString& name);
    static QString toggled(const QString& comment, const QString& name);
};

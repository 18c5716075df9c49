#pragma once
// What the tag and comment editor hands back: the comment, trimmed.
#include <QString>

class SetCommentDelegate {
public:
    virtual ~SetCommentDelegate() = default;
    virtual void setComment(const QString& comment) = 0;
};

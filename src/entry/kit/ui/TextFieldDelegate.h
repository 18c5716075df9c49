#pragma once
// What a screen says to the edits of its fields made by the amount keyboard: whether a change
// may go ahead (the range is counted from the start of the text) and what Done does.
#include <QString>

class QLineEdit;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldChangeCharactersInRangeReplacementString(QLineEdit* /*field*/, int /*start*/,
                                                                         int /*length*/, const QString& /*string*/)
    {
        return true;
    }
    virtual bool textFieldShouldReturn(QLineEdit* /*field*/) { return true; }
};

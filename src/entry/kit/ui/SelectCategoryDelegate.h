#pragma once
// What the category and source pickers hand back to the screen that opened them.
#include "store/entities/MyObject.h"

class SelectCategoryDelegate {
public:
    virtual ~SelectCategoryDelegate() = default;
    virtual void setCategoryWith(const MyObject& category) = 0;
};

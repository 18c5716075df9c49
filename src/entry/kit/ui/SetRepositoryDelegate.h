#pragma once
// What the place picker hands back to the screen that opened it; the picker's number says which
// of the two it calls (1 the first, 2 or 3 the second with the number as the type).
#include "store/entities/MyObject.h"

class SetRepositoryDelegate {
public:
    virtual ~SetRepositoryDelegate() = default;
    virtual void setRepositoryWith(const MyObject& /*place*/) { }
    virtual void setRepositoryWithAndType(const MyObject& /*place*/, int /*type*/) { }
};

/*
 * Records the fault: the flag, the token index and the localised message.
 */
#include "entry/kit/calculator/ExpressionResult.h"

#include "platform/Localization.h"

void ExpressionResult::fail(const char* messageKey, int tokenIndex)
{
    IsError = true;
    ErrorTokenIndex = tokenIndex;
    ErrorMessage = Localized(QString::fromLatin1(messageKey));
}

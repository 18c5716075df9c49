/*
 * Picks a template tap's action from three flags; only a typed amount with templates present can
 * pay.
 */
#include "widget/SlotTap.h"

SlotTap::Action SlotTap::decide(bool anyTemplate, bool amountTyped, bool slotHasTemplate)
{
    if (!anyTemplate || !amountTyped)
        return Action::openSettings;
    return slotHasTemplate ? Action::appendPayment : Action::nothing;
}

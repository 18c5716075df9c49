#pragma once
// What a tap on one of the widget's six template buttons does. Without any template, or without
// an amount typed, it opens the application at the template settings for that slot; with both,
// it appends a payment of the slot's template, unless that slot has none (then nothing happens
// and the amount stays).
class SlotTap {
public:
    enum class Action { openSettings, appendPayment, nothing };

    static Action decide(bool anyTemplate, bool amountTyped, bool slotHasTemplate);
};

#pragma once
// Who may follow and veto the widget's amount field: asked with the amount held before each key
// (no: the key changes nothing), told the new amount after a key that changed the shown text.
// Both optional: a field without a delegate takes every key.
#include <optional>

class LEAmountInputTextField;

class LEAmountInputTextFieldDelegate {
public:
    virtual ~LEAmountInputTextFieldDelegate() = default;
    virtual bool shouldChangeAmount(LEAmountInputTextField& /*field*/, std::optional<double> /*amount*/)
    {
        return true;
    }
    virtual void didChangeAmount(LEAmountInputTextField& /*field*/, std::optional<double> /*amount*/) { }
};

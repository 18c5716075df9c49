// Per-method queues of scripted faults.
#include "service/FaultScript.h"

ScriptedFault ScriptedFault::soapFault(const QString& code, const QString& message, int httpStatus)
{
    ScriptedFault fault;
    fault.kind = Kind::SoapFault;
    fault.faultCode = code;
    fault.faultString = message;
    fault.httpStatus = httpStatus;
    return fault;
}

ScriptedFault ScriptedFault::status(int httpStatus, const QByteArray& body)
{
    ScriptedFault fault;
    fault.kind = Kind::HttpStatus;
    fault.httpStatus = httpStatus;
    fault.body = body;
    return fault;
}

ScriptedFault ScriptedFault::delay(int milliseconds)
{
    ScriptedFault fault;
    fault.kind = Kind::Delay;
    fault.delayMs = milliseconds;
    return fault;
}

// Only marks the given fault as held and leaves its kind alone. The default, a zero delay,
// therefore gives the ordinary answer once the request is released.
ScriptedFault ScriptedFault::hold(ScriptedFault then)
{
    then.held = true;
    return then;
}

ScriptedFault ScriptedFault::redirect(int httpStatus, const QString& location)
{
    ScriptedFault fault;
    fault.kind = Kind::Redirect;
    fault.httpStatus = httpStatus;
    fault.location = location;
    return fault;
}

ScriptedFault ScriptedFault::result(const QByteArray& text)
{
    ScriptedFault fault;
    fault.kind = Kind::Result;
    fault.body = text;
    return fault;
}

ScriptedFault ScriptedFault::of(Kind kind)
{
    ScriptedFault fault;
    fault.kind = kind;
    return fault;
}

void FaultScript::add(const QString& method, const ScriptedFault& fault, int times)
{
    // Without this return, an entry with 0 uses would count down to -1, -2 and so on in take. It
    // would never reach 0, so it would be served every time.
    if (times == 0)
        return;
    std::lock_guard lock(mutex_);
    entries_[method].append(Entry{fault, times});
}

void FaultScript::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::optional<ScriptedFault> FaultScript::take(const QString& method)
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(method);
    // Returns nothing when the method was never scripted or all of its entries are used up.
    if (it == entries_.end() || it->isEmpty())
        return std::nullopt;
    Entry& entry = it->first();
    // The fault is copied before removeFirst, which destroys the entry that the reference points
    // to.
    const ScriptedFault fault = entry.fault;
    // With times 2, the first take leaves 1 and the second leaves 0 and removes the entry. A
    // kAlways entry stays at the head until clear, so nothing queued behind it is ever served.
    if (entry.remaining != kAlways && --entry.remaining == 0)
        it->removeFirst();
    return fault;
}

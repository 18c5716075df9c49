#pragma once
// The fault codes of the service that the client tells apart, in one place. Every other code is
// an ordinary service error: the generic failure text and an error report.
#include <QtGlobal>

namespace ServiceFaultCode {

// Wrong login or password (the service uses both).
inline constexpr qint64 wrongLogin = 1;
inline constexpr qint64 wrongPassword = 4;
// Codes up to this one (0, negatives and unreadable codes included) get the generic text even
// when the service sent its own.
inline constexpr qint64 lastGenericText = 92;
inline constexpr qint64 invalidServerAddress = 96;
inline constexpr qint64 missingServerAddress = 97;
// A message of the service for the user, shown as it stands.
inline constexpr qint64 serviceMessage = 188;

inline constexpr bool isWrongLogin(qint64 code)
{
    return code == wrongLogin || code == wrongPassword;
}

} // namespace ServiceFaultCode

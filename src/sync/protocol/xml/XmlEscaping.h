#pragma once
// Plain XML escaping of a text placed between tags: the login, password and registration
// fields of the envelopes, which must never change the shape of the XML around them.
#include <QString>

QString xmlEscaped(const QString& text);

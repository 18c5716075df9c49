#pragma once
// The substring test of the whole application: case-insensitive. An empty receiver contains
// nothing; an empty (or null) text is contained in any non-empty receiver. Every caller (SMS
// texts, server replies, search) uses this, never QString::contains directly.
#include <QString>

bool containsString(const QString& receiver, const QString& text);

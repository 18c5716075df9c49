#pragma once
// SMS texts on their way to the service's text parser. For now: which pasteboard texts are
// worth sending at all.
#include <QString>

class SmsSynchronization {
public:
    // 1 to 512 characters, at least one decimal digit, and not beginning with "http" in any
    // letter case.
    static bool isValidSmsText(const QString& text);
};

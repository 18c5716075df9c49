#pragma once
// A text with one tappable link, marked by a pair of "#" around the link's words: the text as
// shown (both "#" removed) and where the link lies in it. A text without a pair has no link.
#include <QString>

struct LinkedText {
    QString shown;
    qsizetype linkStart = -1;
    qsizetype linkLength = 0;

    bool hasLink() const { return linkStart >= 0; }
    bool isInLink(qsizetype index) const { return hasLink() && index >= linkStart && index < linkStart + linkLength; }

    static LinkedText parse(const QString& marked);
};

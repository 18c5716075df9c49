#pragma once
// Numbers read from texts the way the service's texts have always been read: leading white
// space is skipped, an optional sign and the longest run of digits that follows are taken, and
// whatever comes after is ignored. A text without such a number reads as 0; a value too large
// for the type stops at the type's limit. Nothing here fails.
#include <QStringView>

#include <QtGlobal>

class NumericText {
public:
    static qint64 longLongValue(QStringView text);
    static qint32 intValue(QStringView text);
};

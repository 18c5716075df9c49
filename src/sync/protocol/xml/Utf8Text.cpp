#include "sync/protocol/xml/Utf8Text.h"

#include <QStringDecoder>

#include <cstring>

QString Utf8Text::toString(const char* bytes, qsizetype length)
{
    // fromUtf8 drops only a mark at the very start, so any other text is its own, at its speed.
    if (length < 3 || std::memcmp(bytes, "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(bytes, length);
    // Stateless: a sequence cut short at the end is a replacement character, as in fromUtf8.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, length));
}

QString Utf8Text::toString(const char* text)
{
    return text ? toString(text, qsizetype(std::strlen(text))) : QString();
}

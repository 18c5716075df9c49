/*
 * Removes any file at path and then any folder there, then writes the content or, for null
 * content, creates the folder.
 */
#include "support/ReplacedFile.h"

#include <QDir>
#include <QFile>

bool replaceFileContent(const QString& path, const QByteArray& content)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (content.isNull())
        return QDir().mkpath(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

/*
 * Writes a fixed non-JSON text at the path, creating missing folders. It later reads the file back
 * to see whether those exact bytes remain, and deletes the file in the destructor.
 */
#include "support/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
const QByteArray junk("not json");
} // namespace

UnreadableFile::UnreadableFile(const QString& path)
    : path_(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(junk);
}

UnreadableFile::~UnreadableFile()
{
    QFile::remove(path_);
}

bool UnreadableFile::untouched() const
{
    QFile file(path_);
    // Fails when the file is gone or unreadable, as well as when its content differs in any byte.
    return file.open(QIODevice::ReadOnly) && file.readAll() == junk;
}

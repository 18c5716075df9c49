// The standard whole-file writer: a write the file system cuts short (a full disk) reports
// failure and leaves the old file as it was, with no temporary file behind.
#include "platform/FileWriter.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(FileWriter, AWriteCutShortKeepsTheOldFile)
{
    const struct {
        qsizetype size;
        bool written;
    } cases[] = {{10, true}, {1000, false}, {200000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ScratchDir dir;
        const QString path = dir.file(QStringLiteral("store.json"));
        ASSERT_TRUE(FileWriter::standard().writeAtomically(path, QByteArray(500, 'a')));
        const QByteArray data(c.size, 'b');
        bool written = false;
        {
            FileSizeLimit full(16);
            written = FileWriter::standard().writeAtomically(path, data);
        }
        EXPECT_EQ(written, c.written);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.written ? data : QByteArray(500, 'a'));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"store.json"});
    }
}

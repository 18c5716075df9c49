#pragma once
// A file that holds something other than a JSON object while the object lives, to show that a
// store which cannot be read is left as it is; removed afterwards, so the next test starts
// without it.
#include <QString>

class UnreadableFile {
public:
    explicit UnreadableFile(const QString& path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // Whether the file still holds exactly what was put there.
    bool untouched() const;

private:
    QString path_;
};

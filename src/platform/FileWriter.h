#pragma once
// Writing a whole file so that a reader sees either the old content or the new, never a mix:
// the data goes to a temporary file that replaces the target only once it is complete.
// Files are created readable by their owner only. Tests substitute a writer that fails midway.
#include <QByteArray>
#include <QString>

class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual bool writeAtomically(const QString& path, const QByteArray& data) = 0;

    // The writer used by default: QSaveFile, mode 0600.
    static FileWriter& standard();
};

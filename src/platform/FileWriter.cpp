#include "platform/FileWriter.h"

#include "platform/PrivateDirectory.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

class SaveFileWriter final : public FileWriter {
public:
    bool writeAtomically(const QString& path, const QByteArray& data) override
    {
        PrivateDirectory::make(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The write may only fill a buffer: a disk that is full (or a size limit) shows when the
        // buffer goes to the file, and commit would put the cut-short file in place of the old one.
        if (file.write(data) != data.size() || !file.flush())
            return false; // QSaveFile discards the temporary file; the old content stays
        return file.commit();
    }
};

} // namespace

FileWriter& FileWriter::standard()
{
    static SaveFileWriter writer;
    return writer;
}

#include "platform/FileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

class SaveFileWriter final : public FileWriter {
public:
    bool writeAtomically(const QString& path, const QByteArray& data) override
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(data) != data.size())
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

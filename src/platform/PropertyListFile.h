#pragma once
// Property-list values (strings, numbers, booleans, dates, data, arrays, dictionaries held in
// QVariant) stored as a JSON file. Dates and data, which JSON lacks, are tagged objects
// {"$date": ISO-8601 UTC} and {"$data": base64}.
#include <QString>
#include <QVariantMap>

#include <optional>

class FileWriter;

class PropertyListFile {
public:
    // The dictionary in the file; an empty one when the file does not exist; nothing when the
    // file exists but cannot be read or is not a JSON object.
    static std::optional<QVariantMap> load(const QString& path);
    static bool save(const QString& path, const QVariantMap& values, FileWriter& writer);

    static QByteArray encode(const QVariantMap& values);
    static std::optional<QVariantMap> decode(const QByteArray& json);
};

#pragma once
// What the export screen hears when a CSV export it started has ended (on the main queue):
// whether the file was written, and then its path, or else why it was not.
#include <QString>

class CsvCreatingDelegate {
public:
    virtual ~CsvCreatingDelegate() = default;
    virtual void csvCreatingFinished(bool created, const QString& pathOrFailure) = 0;
};

#pragma once
// What the export screen hears when a CSV export it started has ended (on the main queue):
// true when the file was written, false when it was not.
class CsvCreatingDelegate {
public:
    virtual ~CsvCreatingDelegate() = default;
    virtual void csvCreatingFinished(bool created) = 0;
};

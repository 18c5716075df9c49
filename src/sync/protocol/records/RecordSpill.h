#pragma once
// The records of a record list reply that passed its check, kept from the check to the import in
// an owner-only temporary file, in a compact form: so the reply is parsed, folded and checked
// once, and neither the reply nor its records are held whole in memory meanwhile. Records are
// maps of field texts (as RecordItemFold makes them); field names are kept once, in memory, and
// written as their number. They come back in the batches they were kept in, as often as asked.
#include "sync/protocol/records/RecordListStream.h"

#include <QHash>
#include <QString>
#include <QTemporaryFile>

#include <vector>

class RecordSpill {
public:
    // False when the batch cannot be kept: no temporary file, a full disk, or a value that is
    // not a text. Nothing more is kept after a failure.
    bool append(const RecordListStream::Batch& batch);
    // Ends the writing; false when what was written did not all reach the file.
    bool finish();
    // Hands the records to `take` batch by batch; true when every one was read back and taken.
    bool read(const RecordListStream::Take& take) const;

private:
    bool write(const RecordListStream::Batch& batch);

    mutable QTemporaryFile file_;
    bool failed_ = false;
    std::vector<QString> names_;
    QHash<QString, quint16> numbers_;
};

#pragma once
// The records of a record list reply that passed its check, kept from the check to the import:
// so the reply is parsed, folded and checked once. A few records (up to `heldRecords`) are held
// as they are; beyond that every record goes to an owner-only temporary file in a compact form,
// so that neither a long reply nor its records are held whole in memory meanwhile. Records are
// maps of field texts (as RecordItemFold makes them); in the file, field names are kept once, in
// memory, and written as their number. They come back in the batches they were kept in, as
// often as asked.
#include "sync/protocol/records/RecordListStream.h"

#include <QHash>
#include <QString>
#include <QTemporaryFile>

#include <vector>

class RecordSpill {
public:
    static constexpr qsizetype defaultHeldRecords = 2000;

    explicit RecordSpill(qsizetype heldRecords = defaultHeldRecords)
        : heldRecords_(heldRecords)
    {
    }

    // False when the batch cannot be kept: no temporary file, a full disk, or a value that is
    // not a text. Nothing more is kept after a failure.
    bool append(const RecordListStream::Batch& batch);
    // Ends the writing; false when what was written did not all reach the file.
    bool finish();
    // Hands the records to `take` batch by batch; true when every one was read back and taken.
    bool read(const RecordListStream::Take& take) const;

private:
    static bool allTexts(const RecordListStream::Batch& batch);
    // The records in `batches_`.
    qsizetype heldCount() const;
    // A batch append found all texts, held or not.
    bool write(const RecordListStream::Batch& batch);

    mutable QTemporaryFile file_;
    bool failed_ = false;
    qsizetype heldRecords_;
    std::vector<RecordListStream::Batch> batches_; // until the file is used
    std::vector<QString> names_;
    QHash<QString, quint16> numbers_;
};

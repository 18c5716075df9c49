/*
 * Keeps checked record batches as held copies or, once they outgrow the held limit, in a temporary
 * file of numbered field names and texts, and hands them back in their order. append decides where
 * each batch goes and writes every held batch to the file before the first written one, so the
 * order stays whole. finish flushes the file, and read replays either the held batches or the
 * file. A failure in append or finish sets failed_, after which append and read refuse.
 */
#include "sync/protocol/records/RecordSpill.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <limits>

namespace {

void setUp(QDataStream& stream)
{
    // Written and read back by this process only: the host's order, so texts go as they are.
    stream.setByteOrder(QDataStream::LittleEndian);
}

} // namespace

bool RecordSpill::append(const RecordListStream::Batch& batch)
{
    if (failed_)
        return false;
    if (!allTexts(batch)) {
        failed_ = true;
        return false;
    }
    // Once the file is open, every later batch goes to it. Example with heldRecords 2000 and
    // batches of 500: four are held (2000 ≤ 2000); the fifth would make 2500, so the four are
    // written and then the fifth.
    if (!file_.isOpen() && heldCount() + qsizetype(batch.size()) <= heldRecords_) {
        batches_.push_back(batch);
        return true;
    }
    // Too many to hold: what was held goes to the file first, in its order.
    for (const RecordListStream::Batch& held : batches_) {
        if (!write(held)) {
            failed_ = true;
            return false;
        }
    }
    batches_.clear();
    if (!write(batch))
        failed_ = true;
    return !failed_;
}

qsizetype RecordSpill::heldCount() const
{
    qsizetype count = 0;
    for (const RecordListStream::Batch& held : batches_)
        count += qsizetype(held.size());
    return count;
}

bool RecordSpill::allTexts(const RecordListStream::Batch& batch)
{
    return std::all_of(batch.begin(), batch.end(), [](const QVariantMap& record) {
        return std::all_of(record.constKeyValueBegin(), record.constKeyValueEnd(),
                           [](const auto& field) { return field.second.typeId() == QMetaType::QString; });
    });
}

bool RecordSpill::write(const RecordListStream::Batch& batch)
{
    if (!file_.isOpen() && !file_.open())
        return false;
    QDataStream out(&file_);
    setUp(out);
    out << quint32(batch.size());
    for (const QVariantMap& record : batch) {
        out << quint32(record.size());
        for (auto field = record.constBegin(); field != record.constEnd(); ++field) {
            auto number = numbers_.constFind(field.key());
            if (number == numbers_.constEnd()) {
                // A name count past the largest quint16 fails the write, so at most 65,536
                // distinct names get a number.
                if (names_.size() > std::numeric_limits<quint16>::max())
                    return false;
                number = numbers_.insert(field.key(), quint16(names_.size()));
                names_.push_back(field.key());
            }
            // The cast holds because append lets only batches whose every value is a QString reach
            // write.
            out << *number << *static_cast<const QString*>(field.value().constData());
        }
    }
    return out.status() == QDataStream::Ok;
}

bool RecordSpill::finish()
{
    if (!failed_ && file_.isOpen() && !file_.flush())
        failed_ = true;
    return !failed_;
}

bool RecordSpill::read(const RecordListStream::Take& take) const
{
    if (failed_)
        return false;
    if (!file_.isOpen()) {
        for (const RecordListStream::Batch& held : batches_) {
            RecordListStream::Batch batch = held; // the taker may use it up; the next reading needs it
            if (!take(batch))
                return false;
        }
        return true;
    }
    QFile file(file_.fileName());
    // The writing handle is flushed first so that its buffered bytes are in the file the second,
    // read-only handle reads.
    if (!file_.flush() || !file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    setUp(in);
    RecordListStream::Batch batch;
    while (!in.atEnd()) {
        quint32 records = 0;
        in >> records;
        batch.clear();
        // A count read from the file reserves at most one batch's room; the loop still reads as
        // many records as the count says.
        batch.reserve(std::min<size_t>(records, size_t(RecordListStream::batchSize)));
        for (quint32 r = 0; r < records && in.status() == QDataStream::Ok; ++r) {
            quint32 fields = 0;
            in >> fields;
            QVariantMap record;
            for (quint32 f = 0; f < fields && in.status() == QDataStream::Ok; ++f) {
                quint16 number = 0;
                QString value;
                in >> number >> value;
                // A number with no kept name ends the reading as failed.
                if (number >= names_.size())
                    return false;
                record.insert(names_[number], std::move(value));
            }
            batch.push_back(std::move(record));
        }
        if (in.status() != QDataStream::Ok || !take(batch))
            return false;
    }
    return true;
}

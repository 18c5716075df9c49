#pragma once
// A record list reply read with RecordListStream on a thread of its own, its checked batches
// handed over to the thread that asked: the taker writes one batch while the next ones are folded
// and checked. The taker runs on the calling thread, so it may use what belongs to that thread
// (the engine's store); at most `queueDepth` batches wait between the two, so memory stays low
// however long the reply. The verdict is the stream's, known once the reply was read to its end
// and every batch before it was taken.
#include "sync/protocol/records/RecordListStream.h"

class RecordListWorker {
public:
    static constexpr size_t queueDepth = 8;

    static RecordListStream::Verdict read(const RecordListStream& stream, const ReplyBody& reply,
                                          const RecordListStream::Take& take);
};

#pragma once
// What every benchmark program shares: stopping with a message when a step fails, leaving a
// generated data set out of the peak memory, running the two sides on one processor and turn
// about, and writing the rows of a generated fixture.
#include "store/entities/EntityTable.h"
#include "store/sqlite/SqliteConnection.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <malloc.h>
#include <sched.h>

[[noreturn]] inline void benchFail(const char* what, const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(message));
    std::exit(1);
}

// Hands freed memory back to the system and starts the peak RSS afresh (Linux): what the program
// did before (generating a data set) is then not counted as the workload's.
inline void benchRestartPeakRss()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        benchFail("peak RSS", QStringLiteral("cannot be restarted: %1").arg(refs.errorString()));
}

// On a shared host one processor can run slower than another for a while. A benchmark whose sides
// each run on one thread pins itself to the processor it started on (the programs it starts
// inherit that), so neither side wins by where it happened to be scheduled.
inline void benchStayOnThisProcessor()
{
    const int processor = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    if (processor >= 0)
        CPU_SET(processor, &one);
    if (processor < 0 || sched_setaffinity(0, sizeof one, &one) != 0)
        std::fprintf(stderr, "not pinned to one processor: the sides may run on different ones\n");
}

// Runs each side `runs` times, turn about (each goes first every other time), so neither always
// pays for what the other left behind (a cold cache, a disk still flushing); the caller keeps each
// side's fastest run, so a moment of another program's load does not decide the ratio.
inline void benchTurnAbout(int runs, const std::function<void()>& ours, const std::function<void()>& reference)
{
    for (int run = 0; run < runs; ++run) {
        (run % 2 == 0 ? ours : reference)();
        (run % 2 == 0 ? reference : ours)();
    }
}

// Keeps the shorter time in `fastest`, which holds 0 before the first run.
inline void benchKeepFastest(double& fastest, double seconds)
{
    fastest = fastest == 0 ? seconds : std::min(fastest, seconds);
}

// Inserts the row and answers its internal key.
template <class E> qint64 benchInserted(SqliteConnection& db, E row)
{
    if (!EntityTable<E>::insert(db, row))
        benchFail("seed", QStringLiteral("could not write the fixture"));
    return row.pk;
}

#pragma once
// What every benchmark program shares: stopping with a message when a step fails, and writing
// the rows of a generated fixture.
#include "store/entities/EntityTable.h"
#include "store/sqlite/SqliteConnection.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void benchFail(const char* what, const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(message));
    std::exit(1);
}

// Inserts the row and answers its internal key.
template <class E>
qint64 benchInserted(SqliteConnection& db, E row)
{
    if (!EntityTable<E>::insert(db, row))
        benchFail("seed", QStringLiteral("could not write the fixture"));
    return row.pk;
}

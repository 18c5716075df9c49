#pragma once
// A relationship: the internal row key of the related row, or nothing (nil). Internal keys never
// change, unlike `moId`, which a server answer replaces.
#include <QtGlobal>

#include <optional>

using RowRef = std::optional<qint64>;

#pragma once
// A place as a row of the place and loan pickers: its name, in grey for a debt place.
#include "platform/ui/TableDataSource.h"
#include "store/entities/MyObject.h"

TableCell placeCell(const MyObject& place);

#pragma once
// glancepad reaching the application's store, a lower layer than its own: the layer check must
// refuse it by name.
#include "store/sqlite/Database.h"

#pragma once
// A project header in angle brackets: the layer check must still read it.
#include <sync/engine/SyncBase.h>

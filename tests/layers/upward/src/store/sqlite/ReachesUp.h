#pragma once
// A store header that reaches up into the engine: the layer check must refuse it.
#include "sync/engine/SyncBase.h"

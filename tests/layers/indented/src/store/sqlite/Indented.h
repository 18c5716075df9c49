#pragma once
// An include indented and spaced inside its directive: the layer check must still read it.
  #  include "sync/engine/SyncBase.h"

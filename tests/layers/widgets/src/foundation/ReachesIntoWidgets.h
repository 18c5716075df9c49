#pragma once
// A widget-free header that includes a widget one: the layer check must refuse it.
#include "platform/ui/TableView.h"

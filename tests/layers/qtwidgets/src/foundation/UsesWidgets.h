#pragma once
// A widget-free folder that uses Qt Widgets: the layer check must refuse it.
#include <QPushButton>

#include "app/drop_down_combo.h"

#include "moc_drop_down_combo.cpp"

#include "StateModel/CellTypes/ZV_CellTypeTable.h"

ZV_REGISTER_CLASS(CZV_CellTypeTable, CRowColumn);

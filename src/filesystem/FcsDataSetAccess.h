#pragma once
// The data set at an index of a file manager's list of data sets, for code outside the file
// manager that fills or reads a manager's data sets (the text converter, the merged export).
#include <QtCore/QtGlobal>

class CFCSDataSet;
class CFCSFileManager;

// The data set at the 0-based index of the manager's "AllFCSDataSets".  Throws
// IllegalConfiguration for a null manager, a manager without that list and an index outside it.
CFCSDataSet* GetFCSDataSetByIndex(const CFCSFileManager* manager, qint32 index);

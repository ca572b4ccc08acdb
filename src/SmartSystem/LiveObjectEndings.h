#pragma once
// The count of scriptable objects ended so far in the whole process, drawn when each leaves the
// table of live objects.  A holder of an object that was live when it read the count, and reads
// the same count later, knows the object still lives without looking it up.

#include <QtCore/QtGlobal>

namespace zv {

quint64 EndedLiveObjects();

}  // namespace zv

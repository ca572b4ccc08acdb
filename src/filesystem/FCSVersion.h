#pragma once
// The FCS versions the system knows and the index that code compares to switch behaviour by
// version: 0 "1.0", 1 "2.0", 2 "3.0", 3 "3.1", 4 "4.0"; 5 for a later version that is not in the
// list (3.2, 5.0); -1 for a version text that is not recognised.  Index 2 and above is FCS 3.0 or
// later, 3 and above 3.1 or later, 4 and above 4.0 or later.

#include <QtCore/QString>
#include <QtCore/QStringList>

inline constexpr int kFcsVersionUnknown = -1;
inline constexpr int kFcsVersion30 = 2;
inline constexpr int kFcsVersion31 = 3;
inline constexpr int kFcsVersion40 = 4;
inline constexpr int kFcsVersionLater = 5;

// "1.0", "2.0", "3.0", "3.1", "4.0"; built once per process.
const QStringList& FCSVersionList();
// The index of a version text such as "FCS3.1", "3.0" or "FCS 4.0" (the upper-case prefix and one
// white-space character are optional; anything may follow the version number).
int FCSVersionIndex(const QString& text);
// The list entry of the index; empty outside 0 to 4.
QString FCSVersionString(int index);

#pragma once
// The fixed children that an object makes for itself when it is built into the tree are made
// through the class registry, so that an owner needs no more of a child's class than its name and
// a class that this program does not hold is simply left out.

#include <QtCore/QString>

class CIdentificationSystem;

// A new object of the registered class, named (Name and UserName), described (when a description
// is given) and not deletable by the user; not yet added to any parent.  Null, with a log line
// naming the owner's class, when no class of that name is registered.
CIdentificationSystem* MakeFixedChild(const char* className, const QString& name, const QString& description,
                                      const QString& ownerClassName);

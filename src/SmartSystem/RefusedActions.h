#pragma once
// The compiled commands the command registry refused because their key was already taken: a
// second command of one class under one name, whose handler would never run.  A sound build
// refuses none; the registry's checks read this list.

#include <QtCore/QList>
#include <QtCore/QString>

namespace zv {

struct RefusedAction
{
    QString className;
    QString commandName;
};

// In the order refused.
const QList<RefusedAction>& RefusedCompiledActions();

}  // namespace zv

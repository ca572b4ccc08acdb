#pragma once
// Whether an object already holds what a copy of another would give it: the check that lets a
// save leave a copy it would only make again.  Two objects match when they are of the same class
// and class version, neither is a link, they store the same keys with values of the same type and,
// for numbers, the same bits (0 and -0 differ, a NaN matches only the same NaN), and their
// children match one by one in order, recursively.  What a class keeps beside its stored values
// is not looked at: the check is for classes whose stored values and children are all they write
// and all a copy gives.

#include <QtCore/QVariant>

class CDumbObject;
class CSmartObject;

namespace zv::treecopy {

// How the copy reaches the target.
enum class Target
{
    // The target stays and takes the source's values (CopyFrom): its name, and the values the
    // copy leaves to the object (system-marked and not stored keys), are its own.
    Kept,
    // The target is a new object made for the copy: every value it stores is compared, its name
    // too.
    Fresh,
};

// Same type and, for numbers, the same bits.
bool SameValue(const QVariant& a, const QVariant& b);

// Whether `target` holds what copying `source` into it gives, its children made anew.
bool HoldsCopyOf(const CDumbObject* target, const CDumbObject* source, Target how);

// Whether the children of `target` are, one by one in order, what new copies of those of
// `source` would be.
bool HoldsCopiesOfChildren(const CSmartObject* target, const CSmartObject* source);

}  // namespace zv::treecopy

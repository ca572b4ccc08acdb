#pragma once
// The running statistics of a value over the files of a series, as the Halvex records keep them
// in the shared keys StatNumber, StatSumValue, StatSumValueSqr, StatMean, StatSD, StatLastValue
// and StatLastFileID.  Adding the file that was added last replaces its contribution.  File
// identifiers are unsigned 32-bit check values kept in the integer key as their 32 bits.

#include "SmartSystem/CPropertyManager.h"

#include <cmath>

namespace zv::halvex {

inline constexpr qint32 kStatNumberKey = zv::KeyIdOf("StatNumber");
inline constexpr qint32 kStatSumValueKey = zv::KeyIdOf("StatSumValue");
inline constexpr qint32 kStatSumValueSqrKey = zv::KeyIdOf("StatSumValueSqr");
inline constexpr qint32 kStatMeanKey = zv::KeyIdOf("StatMean");
inline constexpr qint32 kStatSDKey = zv::KeyIdOf("StatSD");
inline constexpr qint32 kStatLastValueKey = zv::KeyIdOf("StatLastValue");
inline constexpr qint32 kStatLastFileIDKey = zv::KeyIdOf("StatLastFileID");

// Whether adding the file replaces the last contribution.
inline bool RepeatsLastFile(const CPropertyManager& object, quint32 fileId)
{
    return quint32(object.GetIntProperty(kStatLastFileIDKey)) == fileId && object.GetIntProperty(kStatNumberKey) > 0;
}

// Adds the value of the file (a repeat of the last file first takes the last value out) and
// answers the new count.  Every store announces when its key does.
inline qint32 AddRunningValue(CPropertyManager& object, double value, quint32 fileId)
{
    constexpr quint32 mode = CPropertyManager::kNotifyWhenKeyNotifies;
    double number = object.GetIntProperty(kStatNumberKey);
    double sum = object.GetDoubleProperty(kStatSumValueKey);
    double squares = object.GetDoubleProperty(kStatSumValueSqrKey);
    if (RepeatsLastFile(object, fileId)) {
        const double last = object.GetDoubleProperty(kStatLastValueKey);
        number -= 1;
        sum -= last;
        squares -= last * last;
    }
    const double n = number + 1;
    sum += value;
    squares += value * value;
    object.SetIntProperty(kStatNumberKey, qint32(n), mode);
    object.SetDoubleProperty(kStatSumValueKey, sum, mode);
    object.SetDoubleProperty(kStatSumValueSqrKey, squares, mode);
    object.SetDoubleProperty(kStatMeanKey, sum / n, mode);
    const double variance = n > 1 ? (squares * n - sum * sum) / ((n - 1) * n) : -1.0;
    object.SetDoubleProperty(kStatSDKey, variance >= 0 ? std::sqrt(variance) : 0.0, mode);
    object.SetDoubleProperty(kStatLastValueKey, value, mode);
    object.SetIntProperty(kStatLastFileIDKey, qint32(fileId), mode);
    return qint32(n);
}

// Zeroes the seven keys.
inline void ClearRunningValues(CPropertyManager& object)
{
    constexpr quint32 mode = CPropertyManager::kNotifyWhenKeyNotifies;
    object.SetIntProperty(kStatNumberKey, 0, mode);
    for (const qint32 key : {kStatSumValueKey, kStatSumValueSqrKey, kStatMeanKey, kStatSDKey, kStatLastValueKey})
        object.SetDoubleProperty(key, 0.0, mode);
    object.SetIntProperty(kStatLastFileIDKey, 0, mode);
}

}  // namespace zv::halvex

#pragma once
// Identifier arithmetic of registered classes, usable in constant expressions.  Kept apart from
// CIdentificationSystem.h so that the root of the object chain can name the fixed identifiers that
// are counted from a class's command base.

#include "mathematics/Crc32.h"

#include <QtCore/QtGlobal>

#include <string_view>

namespace zv {
// The class identifier: the CRC-32 of the class name's Latin-1 text, as a signed 32-bit number.
constexpr qint32 ClassIdOf(std::string_view name) { return static_cast<qint32>(Crc32OfLatin1(name)); }
// The command base: the identifier taken as unsigned, times 100, plus 4096, in 64-bit arithmetic.
constexpr qint64 CommandBaseOf(qint32 classId) { return static_cast<qint64>(static_cast<quint32>(classId)) * 100 + 4096; }
}  // namespace zv

#pragma once
// Capture of the calling thread's return addresses and lookup of their symbols (the Linux
// substitute for the debugging help library's stack walk and symbol lookup).

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace zv::platform {

struct SymbolInfo
{
    QString name;              // empty when the address lies in no known symbol
    quint64 startAddress = 0;  // start of that symbol, 0 when unknown
};

// Fills frames with at most maxFrames return addresses, innermost first, starting with the
// frame of the caller of this function; gives the number captured.
int CaptureStackFrames(void** frames, int maxFrames);

// The (demangled) name and start address of the symbol that contains the address.
SymbolInfo ResolveSymbol(void* address);

}  // namespace zv::platform

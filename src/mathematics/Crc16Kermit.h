#pragma once
// The reflected CRC-16 of polynomial 0x1021 (register from the caller, no final inversion: with
// a start of 0 the CRC-16/KERMIT of the bytes), the check value of FCS data sets and log lines.
//
// Crc16Kermit continues a register over a block, so chained calls over consecutive blocks equal
// one call over all of them.  It runs one of three kernels, chosen once at first use: a folding
// kernel on carry-less multiplication of 256-bit registers (VPCLMULQDQ) when the processor has
// it, else one on 128-bit registers (PCLMULQDQ), otherwise a slicing-by-8 table kernel.  All give
// the same value on every length and alignment; each is callable on its own so that tests and
// benchmarks can hold one against the other.  All tables and folding constants are computed at
// compile time, so use from several threads is safe.

#include <QtCore/QtGlobal>

#include <cstddef>

namespace zv {

// The register continued over length bytes; the kernel of the processor.
quint16 Crc16Kermit(quint16 crc, const void* data, std::size_t length);
// The slicing-by-8 table kernel, eight bytes per step.
quint16 Crc16KermitSlicing(quint16 crc, const void* data, std::size_t length);
// Whether this processor runs the carry-less-multiplication kernel.
bool Crc16KermitHasClmul();
// The carry-less-multiplication kernel; only to be called when Crc16KermitHasClmul().
quint16 Crc16KermitClmul(quint16 crc, const void* data, std::size_t length);
// Whether this processor runs the wide kernel (VPCLMULQDQ on 256-bit registers, with AVX2).
bool Crc16KermitHasVclmul();
// The wide kernel, eight lanes of the folding kernel at once; only to be called when
// Crc16KermitHasVclmul().
quint16 Crc16KermitVclmul(quint16 crc, const void* data, std::size_t length);

}  // namespace zv

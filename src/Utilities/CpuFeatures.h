#pragma once
// What the processor the program runs on offers beyond the instructions it was built for, asked
// once: the kernels with a wider form for such processors choose it by these.

namespace zv {

// True when the processor runs AVX2 instructions (always false where it cannot be asked).
bool CpuHasAvx2();

}  // namespace zv

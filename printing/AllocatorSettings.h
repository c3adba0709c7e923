#pragma once

namespace tarvi {

// The C library's heap as the program sets it before anything else: the benchmarks take the
// same, so that what they time is what the program does.
void useProgramAllocatorSettings();

} // namespace tarvi

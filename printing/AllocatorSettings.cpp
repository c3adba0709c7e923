#include "printing/AllocatorSettings.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tarvi {

void useProgramAllocatorSettings() {
#ifdef __GLIBC__
    // Writing a PDF allocates and frees large buffers for every page. By default the C
    // library gives the top of the heap back to the system each time and takes it again for
    // the next page, which cost more than half of a mailing's time. The heap now grows and
    // shrinks in large steps; what is not touched takes no memory.
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

} // namespace tarvi

// Preloaded into a test's child: every thread starts a few milliseconds late, as on a loaded
// machine, so that code which lets an object go before its threads have done with it fails
// every time instead of one run in thirty.
#include <dlfcn.h>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

namespace tarvi {

struct delayed_start {
    void* (*routine)(void*);
    void* argument;
};

static void* start_late(void* p) {
    const delayed_start start = *static_cast<delayed_start*>(p);
    free(p);
    usleep(5000);
    return start.routine(start.argument);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                              void* (*routine)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    auto* start = static_cast<delayed_start*>(malloc(sizeof(delayed_start)));
    if (!start)
        return real(thread, attr, routine, argument);
    start->routine = routine;
    start->argument = argument;
    return real(thread, attr, start_late, start);
}

} // namespace tarvi

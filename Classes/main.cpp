// The player program: the application host runs the engine on its data folder.
#include "Classes/OrvaneAppController.h"

#if defined(ORVANE_SANITIZER_BUILD) && !defined(ORVANE_TSAN_BUILD)
// The address sanitizer's runtime follows the C library's dynamic
// thread-local blocks through its __tls_get_addr interceptor, and takes a
// block that starts 16 bytes past a page boundary for one that carries an
// old C library's header (size, start) in the 16 bytes before it. The C
// library here allocates those blocks with malloc, so the 16 bytes are the
// allocator's chunk header: the GL driver's code generator (a 24-byte block)
// lands there now and then, and the leak check at exit scans a made-up range
// and crashes. Without the interceptor the leak check still reaches those
// blocks, through the thread's block list that the static thread-local range
// points to. Options given in ASAN_OPTIONS still apply over this one.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char** argv)
{
    OrvaneAppController controller;
    return controller.Run(argc, argv);
}

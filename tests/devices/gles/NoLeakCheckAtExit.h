#pragma once

// Included by one file of a program that draws through Mesa, once: no leak
// check when the program ends under the address sanitizer. Mesa's rasteriser
// threads still run at exit, and the leak checker's stop of every thread
// crashes on them.
#if defined(ORVANE_SANITIZER_BUILD) && !defined(ORVANE_TSAN_BUILD)
extern "C" int __lsan_is_turned_off()
{
    return 1;
}
#endif

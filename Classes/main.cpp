#include "Runtime/core/logging/LogAssert.h"

int main()
{
    LogString("Orvane core runtime started");
    return 0;
}

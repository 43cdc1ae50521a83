#include "Runtime/core/files/PathUtility.h"

CoreString JoinPath(const CoreString& a, const CoreString& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aHasSlash = a.back() == '/';
    const bool bHasSlash = b.front() == '/';
    if (aHasSlash && bHasSlash)
        return a + b.substr(1);
    if (!aHasSlash && !bHasSlash)
        return a + "/" + b;
    return a + b;
}

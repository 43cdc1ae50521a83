/*
 * Deletes the object when fetch_add returns 1, the count before the drop.
 */
#include "Runtime/shading/ThreadSharedObject.h"

void ThreadSharedObject::Release()
{
    if (m_RefCount.fetch_add(-1, std::memory_order_acq_rel) == 1)
        delete this;
}

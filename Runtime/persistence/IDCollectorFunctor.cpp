/*
 * Walks strong references recursively: each newly recorded object is given a remap transfer that
 * calls back into the same functor.
 */
#include "Runtime/persistence/IDCollectorFunctor.h"

#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"

InstanceID IDCollectorFunctor::GenerateInstanceID(InstanceID id, int32_t metaFlags)
{
    if ((metaFlags & kMetaStrongReference) == 0)
        return id;
    Object* object = PPtr<Object>::Resolve(id);
    // The id is inserted before the object's references are visited, so a cycle back to it ends
    // here.
    if (object == nullptr || !m_IDs.insert(id).second)
        return id;
    ReferenceRemapTransfer remap(0, /*writeBack*/ false);
    remap.SetGenerateIDFunctor(this);
    object->TransferReferences(remap);
    return id;
}

void CollectReferencedInstanceIDs(Object* object, InstanceIDSet& ids)
{
    if (object == nullptr)
        return;
    IDCollectorFunctor collector(ids);
    // The root is treated as a strong reference, so it is recorded too; if the set already holds
    // it, its references are not visited.
    collector.GenerateInstanceID(object->GetInstanceID(), kMetaStrongReference);
}

/*
 * Gives the component its class ID and registers it with its base, size and factory, so that
 * objects can be created.
 */
#include "Runtime/geometry/legacyparticles/Pipeline.h"

ClassID Pipeline::GetClassID() const
{
    return ClassIDs::Pipeline;
}

void DeclarePipelineClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Pipeline, ClassIDs::Component, "Pipeline", sizeof(Pipeline),
                           &ProduceObject<Pipeline>, false, ComponentCallbackTraitsOf<Pipeline>());
}

/*
 * Defines a Behaviour that carries only its class ID, and registers it by declaring the base
 * before adding the record that names it.
 */
#include "Runtime/rendering/HaloLayer.h"

HaloLayer::HaloLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID HaloLayer::GetClassID() const { return ClassIDs::HaloLayer; }

void DeclareHaloLayerClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::HaloLayer, ClassIDs::Behaviour, "HaloLayer", sizeof(HaloLayer),
                           &ProduceObject<HaloLayer>, false, ComponentCallbackTraitsOf<HaloLayer>());
}

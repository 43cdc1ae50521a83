/*
 * Registers the mesh class under its base, with a factory through which the object system can
 * create meshes.
 */
#include "Runtime/geometry/Mesh.h"

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ClassID Mesh::GetClassID() const
{
    return ClassIDs::Mesh;
}

void DeclareMeshClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Mesh, ClassIDs::NamedObject, "Mesh", sizeof(Mesh), &ProduceObject<Mesh>, false);
}

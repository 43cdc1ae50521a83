#include "Runtime/core/objects/NamedObject.h"

#include <cstring>

NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

const char* NamedObject::GetName() const
{
    return m_Name.GetCString();
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.GetCString()) != 0)
        m_Name.Assign(name, GetMemoryLabel());
}

ClassID NamedObject::GetClassID() const
{
    return ClassIDs::NamedObject;
}

void DeclareNamedObjectClass()
{
    Object::DeclareBaseClass(ClassIDs::EditorExtension);
    Object::AddClassRecord(ClassIDs::NamedObject, ClassIDs::EditorExtension, "NamedObject", sizeof(NamedObject),
                           &ProduceNothing, true);
}

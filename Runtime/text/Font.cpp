#include "Runtime/text/Font.h"

Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ClassID Font::GetClassID() const
{
    return ClassIDs::Font;
}

void DeclareFontClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Font, ClassIDs::NamedObject, "Font", sizeof(Font), &ProduceObject<Font>, false);
}

/*
 * Builds a text asset that reports its own class ID, and registers that class under TextAsset,
 * whose base record is declared first.
 */
#include "Runtime/shading/CGProgram.h"

CGProgram::CGProgram(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

ClassID CGProgram::GetClassID() const
{
    return ClassIDs::CGProgram;
}

void DeclareCGProgramClass()
{
    Object::DeclareBaseClass(ClassIDs::TextAsset);
    Object::AddClassRecord(ClassIDs::CGProgram, ClassIDs::TextAsset, "CGProgram", sizeof(CGProgram),
                           &ProduceObject<CGProgram>, false);
}

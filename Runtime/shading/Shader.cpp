#include "Runtime/shading/Shader.h"

Shader::Shader(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

ClassID Shader::GetClassID() const
{
    return ClassIDs::Shader;
}

void DeclareShaderClass()
{
    Object::DeclareBaseClass(ClassIDs::TextAsset);
    Object::AddClassRecord(ClassIDs::Shader, ClassIDs::TextAsset, "Shader", sizeof(Shader), &ProduceObject<Shader>,
                           false);
}

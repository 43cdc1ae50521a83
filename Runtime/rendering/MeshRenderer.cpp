#include "Runtime/rendering/MeshRenderer.h"

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}

ClassID MeshRenderer::GetClassID() const
{
    return ClassIDs::MeshRenderer;
}

void DeclareMeshRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::MeshRenderer, ClassIDs::Renderer, "MeshRenderer", sizeof(MeshRenderer),
                           &ProduceObject<MeshRenderer>, false);
}

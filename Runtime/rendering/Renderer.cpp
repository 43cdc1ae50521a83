#include "Runtime/rendering/Renderer.h"

#include "Runtime/scene/GameObject.h"

Renderer::Renderer(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode),
      m_Materials(LabelAllocator<PPtr<Material>>(label)),
      m_OwnMaterials(LabelAllocator<uint8_t>(label))
{
}

ClassID Renderer::GetClassID() const
{
    return ClassIDs::Renderer;
}

InstanceID Renderer::GetMaterialAt(int index) const
{
    if (index < 0 || index >= GetMaterialCount())
        return 0;
    return m_Materials[static_cast<size_t>(index)].GetInstanceID();
}

void Renderer::SetMaterialAt(InstanceID material, int index)
{
    if (index < 0)
        return;
    if (index >= GetMaterialCount())
        m_Materials.resize(static_cast<size_t>(index) + 1);
    m_Materials[static_cast<size_t>(index)].SetInstanceID(material);
    if (static_cast<size_t>(index) < m_OwnMaterials.size())
        m_OwnMaterials[static_cast<size_t>(index)] = 0;
}

void Renderer::SetMaterialCount(int count)
{
    const size_t size = static_cast<size_t>(count < 0 ? 0 : count);
    m_Materials.resize(size);
    if (m_OwnMaterials.size() > size)
        m_OwnMaterials.resize(size);
}

bool Renderer::IsOwnMaterialAt(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_OwnMaterials.size() &&
           m_OwnMaterials[static_cast<size_t>(index)] != 0;
}

void Renderer::SetOwnMaterialAt(InstanceID material, int index)
{
    if (index < 0)
        return;
    SetMaterialAt(material, index);
    if (static_cast<size_t>(index) >= m_OwnMaterials.size())
        m_OwnMaterials.resize(static_cast<size_t>(index) + 1);
    m_OwnMaterials[static_cast<size_t>(index)] = 1;
}

bool Renderer::GetLocalBounds(AABB& /*bounds*/) const
{
    return false;
}

bool GetRendererLocalBounds(GameObject& gameObject, AABB& bounds)
{
    const auto* renderer = dynamic_cast<const Renderer*>(gameObject.QueryComponentDerived(ClassIDs::Renderer));
    return renderer != nullptr && renderer->GetLocalBounds(bounds);
}

void DeclareRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Renderer, ClassIDs::Component, "Renderer", sizeof(Renderer), &ProduceNothing,
                           true);
}

#include "Runtime/rendering/Light.h"

Light::Light(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID Light::GetClassID() const
{
    return ClassIDs::Light;
}

void Light::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    RefreshFinalColor();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity;
    RefreshFinalColor();
}

void Light::RefreshFinalColor()
{
    m_FinalColor = ColorRGBA(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a);
}

void DeclareLightClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Light, ClassIDs::Behaviour, "Light", sizeof(Light), &ProduceObject<Light>, false);
}

/*
 * Makes a material on first need and destroys it on demand, with the caller's field holding the
 * reference.
 */
#include "Scripts/Effects/OwnedMaterial.h"

namespace Effects::OwnedMaterial {

using OrvaneEngine::Object;

OrvaneEngine::Material* Ensure(OrvaneEngine::Material*& material, OrvaneEngine::Shader* shader)
{
    if (Object::op_Equality(material, nullptr))
    {
        // Assigned through the reference parameter, so the caller's field receives the new
        // material.
        material = OrvaneEngine::Material::New(shader);
        material->set_hideFlags(13);
    }
    return material;
}

void Destroy(OrvaneEngine::Material* material)
{
    if (Object::op_Implicit(material))
        Object::DestroyImmediate(material);
}

}  // namespace Effects::OwnedMaterial

#pragma once

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Behaviour.h"

class Camera;
class Material;

// Lets one camera draw its own skybox material (ClassID 45, base Behaviour):
// serialized after the Behaviour fields as "m_CustomSkybox". Joining or
// leaving managers does nothing. Main thread.
class Skybox : public Behaviour {
public:
    Skybox(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The custom material, or null when empty or not loadable.
    Material* GetMaterial() const;
    void SetMaterial(Material* material);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    PPtr<Material> m_CustomSkybox;
};

// The skybox material a camera draws: its game object's enabled Skybox with
// a material, else the render settings' skybox (null when neither).
Material* SkyboxMaterialForCamera(const Camera& camera);

// Draws the material as the camera's skybox: a cube around the camera,
// scaled to ten times the far distance and projected just inside the far end
// of the depth range. A six-pass shader draws face i (+z, −z, +x, −x, +y,
// −y) with pass i; any other shader draws all six faces with every pass,
// each vertex with its position as a cube-map direction. Nothing for a null
// material. The device matrices are restored afterwards.
void RenderSkybox(Material* material, const Camera& camera);

// The skybox's world matrix: translation to the camera × uniform scale far × 10.
Matrix4x4f SkyboxWorldMatrix(const Vector3f& cameraPosition, float farClip);
// The skybox's projection: the camera's (recomputed with near × 0.01, or the
// identity when orthographic) with (2, 2) = −0.999999, (3, 2) = −1 and
// (2, 3) = near × 0.01 × −1.999999: no far clip.
Matrix4x4f SkyboxProjection(const Camera& camera);

// Face i's four corners: position (x, y, z) and texture coordinate (u, v).
struct SkyboxVertex {
    float x, y, z, u, v;
};
extern const SkyboxVertex kSkyboxFaces[6][4];

// Register callback: ("Skybox", 45, base Behaviour).
void DeclareSkyboxClass();

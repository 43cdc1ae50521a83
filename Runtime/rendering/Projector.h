#pragma once

#include <cstdint>

#include "Runtime/core/math/BitField.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/Behaviour.h"

class Camera;
class Material;
class Shader;
struct CullResults;

// The matrices a projector hands the shader for one camera render: texture
// ("_Projector"), distance ("_ProjectorDistance": x is the projector-space
// depth over the far plane) and clip ("_ProjectorClip": x is 0 at the near
// plane and 1 at the far one), each multiplied by the object's world matrix
// when drawn; the frustum matrix (projection times view) gives the planes.
struct ProjectorMatrices {
    Matrix4x4f textureMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    Matrix4x4f frustumMatrix;
    Material* material = nullptr;
    Shader* shader = nullptr;
    int passCount = 0;
};

// Projects a material onto the visible renderers inside its frustum, like a
// slide projector (ClassID 119, base Behaviour): each such renderer is drawn
// again with the projector's material and matrices. While enabled and active
// it is one of the camera registry's renderables, at its material's render
// queue (2000 draws at 2501, just after the opaque geometry; 2501 without a
// material). Renderers on its ignored layers, and material slots whose
// shader ignores projectors, receive nothing.
//
// Serialized after the Behaviour fields (type version 2): "m_NearClipPlane",
// "m_FarClipPlane", "m_FieldOfView", "m_AspectRatio", "m_Orthographic"
// (aligned to 4), "m_OrthographicSize", "m_Material", "m_IgnoreLayers".
// Main thread.
class Projector : public Behaviour, public CameraRenderable {
public:
    static constexpr int32_t kTypeVersion = 2;

    Projector(MemoryLabel label, ObjectCreationMode mode);
    ~Projector() override;

    ClassID GetClassID() const override;
    // Near 0.1, far 100, 60 degrees, aspect 1, perspective, size 10, no
    // ignored layers, no material.
    void Reset() override;
    // Keeps the planes apart (at least 0.01; perspective near at least 0.01)
    // and field of view, aspect and size away from zero (1e-8, sign kept).
    void CheckConsistency() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Joins the registry's renderables at its queue (leaving them first).
    void AddToManager() override;
    void RemoveFromManager() override;
    // The queue it draws at: the material's render queue, 2000 made 2501;
    // 2501 without a material.
    int GetRenderQueue() const;

    // Draws into the current camera's render, with that render's cull results.
    void RenderRenderable(int queue) override;
    // Draws over the visible renderers of the results: nothing without a
    // material, for a replacement-shader render, or when the projector's
    // layer is outside the camera's culling mask. The device's view and
    // world matrices are restored afterwards.
    void Render(const CullResults& results, const Camera& camera);

    Matrix4x4f GetProjectionMatrix() const;
    ProjectorMatrices ComputeMatrices(Material* material) const;

    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    BitField m_IgnoreLayers;
    PPtr<Material> m_Material;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // World to projector space from the transform's position and rotation.
    Matrix4x4f WorldToProjector() const;
};

// Register callback: ("Projector", 119, base Behaviour).
void DeclareProjectorClass();

#pragma once

#include <limits>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"

class Camera;
class RenderTexture;
class TreeDatabase;
struct TreePrototypeRenderData;

// One picture of every tree prototype, side by side, rendered by a hidden
// orthographic camera for the current view direction. The pictures are
// re-rendered only when the view turns by 0.1 degree or more; once the view
// has been still for 16 updates they are rendered once more into a second,
// mip-mapped texture, used until the view turns again. Without render
// texture support there are no textures and no camera. Main thread.
class TreeImposterTexture {
public:
    static constexpr int kTextureHeight = 256;
    static constexpr int kMaximumWidth = 2048;
    static constexpr int kStillUpdatesBeforeMipMaps = 16;
    static constexpr float kAngleThreshold = 0.0017453292f;

    explicit TreeImposterTexture(const TreeDatabase& database);
    ~TreeImposterTexture();
    TreeImposterTexture(const TreeImposterTexture&) = delete;
    TreeImposterTexture& operator=(const TreeImposterTexture&) = delete;

    // Re-renders the pictures for the camera's view direction when needed;
    // true when the current texture changed.
    bool UpdateImposters(Camera& camera);
    // Billboard tilt from the last pitch.
    void GetBillboardParams(float& offset, float& blend) const;

    bool IsSupported() const { return m_Supported; }
    int GetCurrentTextureIndex() const { return m_CurrentTexture; }
    RenderTexture* GetCurrentTexture() const { return m_Textures[m_CurrentTexture]; }
    RenderTexture* GetTexture(int index) const { return m_Textures[index]; }
    Camera* GetCamera() const { return m_Camera; }
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    const Matrix4x4f& GetCameraMatrix() const { return m_CameraMatrix; }
    int GetStillUpdates() const { return m_StillUpdates; }

    // The texture width for the prototypes' aspects: the nearest power of two
    // (ties upward) to the total picture width, at most 2048; 0 for none.
    static int ComputeTextureWidth(const std::vector<float>& aspects);
    // One area per aspect, in normalized coordinates, inset a texel each side.
    static std::vector<Rectf> ComputeAreas(const std::vector<float>& aspects, int width);
    // The billboard tilt for a pitch in radians.
    static void ComputeBillboardParams(float pitch, float& offset, float& blend);
    // a wrapped to -pi … pi.
    static float WrapAngle(float a);

private:
    void CreateTextures(int width);
    void CreateCamera();
    void SetCurrentTexture(int index);
    void RenderImposter(const Rectf& area, const TreePrototypeRenderData& data);

    const TreeDatabase& m_Database;
    std::vector<Rectf> m_Areas;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Textures[2] = {nullptr, nullptr};
    bool m_Supported = false;
    float m_LastPitch = std::numeric_limits<float>::infinity();
    float m_LastYaw = std::numeric_limits<float>::infinity();
    int m_CurrentTexture = 1;
    int m_StillUpdates = 0;
    Matrix4x4f m_CameraMatrix;
};

#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Runtime/devices/GfxDevice.h"

// The device without a rendering API: every operation is done without
// drawing. State objects are cached by descriptor, the matrices are kept, the
// read-back is black. It answers as the renderer type it was made for.
class GfxDeviceNull : public GfxDevice {
public:
    explicit GfxDeviceNull(GfxRenderer renderer = GfxRenderer::OpenGLES30);
    ~GfxDeviceNull() override;

    void InvalidateState() override {}
    void Clear(uint32_t /*clearFlags*/, const float* /*color*/, float /*depth*/, int /*stencil*/) override {}
    const DeviceBlendState* CreateBlendState(const BlendSetup& desc) override;
    const DeviceDepthState* CreateDepthState(const DepthSetup& desc) override;
    const DeviceStencilState* CreateStencilState(const StencilSetup& desc) override;
    const DeviceRasterState* CreateRasterState(const RasterSetup& desc) override;
    void SetBlendState(const DeviceBlendState* /*state*/, float /*alphaRef*/) override {}
    void SetRasterState(const DeviceRasterState* /*state*/) override {}
    void SetDepthState(const DeviceDepthState* /*state*/) override {}
    void SetStencilState(const DeviceStencilState* /*state*/, int /*stencilRef*/) override {}

    void SetWorldMatrix(const Matrix4x4f& matrix) override { m_World = matrix; }
    void SetViewMatrix(const Matrix4x4f& matrix) override { m_View = matrix; }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetWorldViewMatrix(Matrix4x4f& out) override;
    const Matrix4x4f& GetWorldMatrix() override { return m_World; }
    const Matrix4x4f& GetViewMatrix() override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() override { return m_DeviceProjection; }
    void SetNormalizationBackface(int normalizationMode, bool oddNegativeScale) override;
    void SetFFLighting(bool /*lightingOn*/, bool /*separateSpecular*/, uint8_t /*colorMaterialMode*/) override {}
    void SetMaterial(const float* /*ambient*/, const float* /*diffuse*/, const float* /*specular*/,
                     const float* /*emissive*/, float /*shininess*/) override {}
    void SetColor(const float* /*color*/) override {}
    void EnableFog(const GfxFogParams& /*fog*/) override {}
    void DisableFog() override {}

    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) override;

    // Immediate mode collects the vertices and forgets them when the list is
    // drawn.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type) override;
    void ImmediateEnd() override;

    // A vertex of the open immediate-mode list.
    struct ImmediateVertexData {
        float position[3];
        float normal[3];
        uint32_t color;  // 8-bit RGBA, R in the lowest byte
        float texCoords[8][3];
    };
    const std::vector<ImmediateVertexData>& GetImmediateVertices() const { return m_Immediate; }

    int GetNormalizationMode() const { return m_NormalizationMode; }
    bool IsWindingMirrored() const { return m_OddNegativeScale; }

private:
    template <class State, class Setup>
    static const State* FindOrCreate(std::map<Setup, std::unique_ptr<State>>& cache, const Setup& desc);

    std::map<BlendSetup, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<DepthSetup, std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::map<StencilSetup, std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::map<RasterSetup, std::unique_ptr<DeviceRasterState>> m_RasterStates;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_DeviceProjection;
    std::vector<ImmediateVertexData> m_Immediate;
    ImmediateVertexData m_Current = {};
    GfxPrimitiveType m_ImmediateType = GfxPrimitiveType::Triangles;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_NormalizationMode = 0;
    bool m_OddNegativeScale = false;
};

// GPU skinning slots of the OpenGL ES 3.0 device: transform feedback through
// TransformFeedbackSkinningInfo.
#include <vector>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/TransformFeedbackSkinningInfo.h"

GPUSkinningInfo* GfxDeviceGLES30::CreateGPUSkinningInfo()
{
    if (!GetGraphicsCaps().hasTransformFeedbackSkinning)
        return nullptr;
    auto* info = new TransformFeedbackSkinningInfo();
    // The list holds plain pointers and owns nothing; an info stays in it until
    // DeleteGPUSkinningInfo, so that a context loss can reach it.
    m_SkinningInfos.push_back(info);
    return info;
}

void GfxDeviceGLES30::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    // Leaves the list before it is freed, or the next context loss would call into a dead object.
    // A null info matches no entry, and deleting null does nothing.
    std::erase(m_SkinningInfos, info);
    delete info;
}

void GfxDeviceGLES30::RecreateSkinningAfterContextLoss()
{
    // The shared skinning resources are forgotten before any info rebuilds, so that no info picks
    // up a name of the lost context.
    ForgetLostTransformFeedbackSkinningResources();
    for (TransformFeedbackSkinningInfo* info : m_SkinningInfos)
        info->RecreateAfterContextLoss();
}

void GfxDeviceGLES30::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (info != nullptr)
        info->SkinOnGPU(lastThisFrame);
}

void GfxDeviceGLES30::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const BoneInfluence* skinData,
                                           bool dirty)
{
    if (info != nullptr)
        info->UpdateSourceData(vertData, skinData, dirty);
}

void GfxDeviceGLES30::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses)
{
    if (info != nullptr)
        info->UpdateSourceBones(boneCount, poses);
}

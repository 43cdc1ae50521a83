#include "Runtime/persistence/ClassFieldRenames.h"

#include "Runtime/persistence/FieldRenameRegistry.h"

namespace class_field_renames {

void RegisterCamera() { RegisterFieldRename("Camera", "is ortho graphic", "orthographic"); }

void RegisterProjector()
{
    RegisterFieldRename("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterFieldRename("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

void RegisterRenderSettings() { RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight"); }

void RegisterSkinnedMeshRenderer()
{
    RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
}

void RegisterMeshFilter() { RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh"); }

void RegisterLineRenderer() { RegisterFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace"); }

void RegisterPlayerSettings()
{
    RegisterFieldRename("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldRename("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void RegisterScriptBehaviour()
{
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterFieldRename("ScriptBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
}

void RegisterRectTransform() { RegisterFieldRename("RectTransform", "m_Position", "m_AnchoredPosition"); }

void RegisterAnimation()
{
    RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void RegisterAnimationClip()
{
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void RegisterPhysics2DSettings()
{
    RegisterFieldRename("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
}

void RegisterPhysicMaterial() { RegisterFieldRename("PhysicMaterial", "bouncyness", "bounciness"); }

void RegisterPhysicsManager() { RegisterFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold"); }

}  // namespace class_field_renames

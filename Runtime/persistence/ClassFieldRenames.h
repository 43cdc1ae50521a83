#pragma once

// The serialized field renames of engine classes, one function per class that
// records them. Each is the initialise callback (or part of it) of its class in
// the class list; see FieldRenameRegistry.h.
namespace class_field_renames {

void RegisterCamera();
void RegisterProjector();
void RegisterRenderSettings();
void RegisterSkinnedMeshRenderer();
void RegisterMeshFilter();
void RegisterLineRenderer();
void RegisterPlayerSettings();
// ScriptBehaviour's own rename and the one of the "GUISkin" script class.
void RegisterScriptBehaviour();
void RegisterRectTransform();
void RegisterAnimation();
void RegisterAnimationClip();
void RegisterPhysics2DSettings();
void RegisterPhysicMaterial();
void RegisterPhysicsManager();

}  // namespace class_field_renames

/*
 * Binds each listed engine class id to the callbacks that declare, initialise, graphics-initialise
 * and clean up the class. The constant lists, one for the core and one per module, are handed
 * entry by entry to SetClassCallbacks; nothing here calls the callbacks itself. RegisterClassList
 * passes the core list and then starts the module registrations, while each module list has a
 * function of its own. Beside the lists, a compile-time class table and a few templates can
 * produce an entry for a class that has an id, a name and a base but no code of its own.
 */
#include "Runtime/core/objects/ClassList.h"

#include <cstddef>
#include <type_traits>

#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EditorExtension.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/managers/GameManager.h"
#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/managers/LevelGameManager.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/network/MasterServerInterface.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/geometry/legacyparticles/EllipsoidParticleEmitter.h"
#include "Runtime/geometry/legacyparticles/MeshParticleEmitter.h"
#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/avatar/HumanNameTables.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/animation/controller/AnimatorOverrideController.h"
#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/geometry/legacyparticles/ParticleAnimator.h"
#include "Runtime/geometry/legacyparticles/Pipeline.h"
#include "Runtime/geometry/legacyparticles/WorldParticleCollider.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/physics/2d/AnchoredJoint2D.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/CircleCollider2D.h"
#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/DistanceJoint2D.h"
#include "Runtime/physics/2d/EdgeCollider2D.h"
#include "Runtime/physics/2d/HingeJoint2D.h"
#include "Runtime/physics/2d/Physics2DSettings.h"
#include "Runtime/physics/2d/PhysicsMaterial2D.h"
#include "Runtime/physics/2d/PolygonCollider2D.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/physics/2d/SliderJoint2D.h"
#include "Runtime/physics/2d/SpringJoint2D.h"
#include "Runtime/physics/2d/WheelJoint2D.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/physics/CharacterController.h"
#include "Runtime/physics/CharacterJoint.h"
#include "Runtime/physics/ConfigurableJoint.h"
#include "Runtime/physics/cloth/Cloth.h"
#include "Runtime/physics/cloth/ClothRenderer.h"
#include "Runtime/physics/cloth/InteractiveCloth.h"
#include "Runtime/physics/cloth/SkinnedCloth.h"
#include "Runtime/physics/ConstantForce.h"
#include "Runtime/physics/FixedJoint.h"
#include "Runtime/physics/HingeJoint.h"
#include "Runtime/physics/Joint.h"
#include "Runtime/physics/MeshCollider.h"
#include "Runtime/physics/PhysicMaterial.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/RaycastCollider.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/physics/SphereCollider.h"
#include "Runtime/physics/SpringJoint.h"
#include "Runtime/physics/WheelCollider.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/GraphicsSettings.h"
#include "Runtime/rendering/Flare.h"
#include "Runtime/rendering/FlareLayer.h"
#include "Runtime/rendering/Halo.h"
#include "Runtime/rendering/HaloLayer.h"
#include "Runtime/rendering/HaloManager.h"
#include "Runtime/rendering/LensFlare.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightProbes.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/rendering/OcclusionArea.h"
#include "Runtime/rendering/OcclusionPortal.h"
#include "Runtime/rendering/SceneSettings.h"
#include "Runtime/rendering/Projector.h"
#include "Runtime/rendering/WindZone.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/SpriteRenderer.h"
#include "Runtime/geometry/legacyparticles/ParticleRenderer.h"
#include "Runtime/geometry/particles/ParticleSystemRenderer.h"
#include "Runtime/geometry/lines/LineRenderer.h"
#include "Runtime/geometry/lines/TrailRenderer.h"
#include "Runtime/rendering/LODGroup.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/Skybox.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptBehaviourPropertyBinding.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/PreloadData.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/shading/CGProgram.h"
#include "Runtime/shading/ComputeShader.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/sound/AudioBehaviour.h"
#include "Runtime/sound/AudioChorusFilter.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioListener.h"
#include "Runtime/sound/AudioSource.h"
#include "Runtime/sound/AudioDistortionFilter.h"
#include "Runtime/sound/AudioEchoFilter.h"
#include "Runtime/sound/AudioFilter.h"
#include "Runtime/sound/AudioHighPassFilter.h"
#include "Runtime/sound/AudioLowPassFilter.h"
#include "Runtime/sound/AudioManager.h"
#include "Runtime/sound/AudioModule.h"
#include "Runtime/sound/AudioReverbFilter.h"
#include "Runtime/sound/AudioReverbZone.h"
#include "Runtime/sound/WebCamTexture.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/FontFaces.h"
#include "Runtime/text/GUIElement.h"
#include "Runtime/text/GUILayer.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/GUITexture.h"
#include "Runtime/text/TextMesh.h"
#include "Runtime/textures/Texture.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/Cubemap.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/SparseTexture.h"
#include "Runtime/textures/Texture3D.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/textures/procedural/ProceduralTexture.h"
#include "Runtime/textures/procedural/SubstanceArchive.h"
#include "Runtime/navigation/NavMesh.h"
#include "Runtime/navigation/NavMeshAgent.h"
#include "Runtime/navigation/NavMeshLayers.h"
#include "Runtime/navigation/NavMeshManager.h"
#include "Runtime/navigation/NavMeshObstacle.h"
#include "Runtime/navigation/NavMeshSettings.h"
#include "Runtime/navigation/OffMeshLink.h"
#include "Runtime/terrain/TerrainCollider.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/Tree.h"

// Every class of the engine, by list. An entry names the class's register
// callback (its Declare<Class>Class) and its initialise, graphics-initialise and
// clean-up callbacks. A class that is not built yet is registered through
// Placeholder<id>: a minimal class with the id, name and base of the class table
// below and no behaviour. Building the class replaces its Placeholder line by
//   ClassListEntry{ClassIDs::Name, &DeclareNameClass, init, graphicsInit, cleanup},
// with the class's own Declare function and factory in the class's own file.

namespace {

// One line of a class list. Entries are filled by position, and the four callbacks share one type,
// so a callback in the wrong slot still compiles. A class with a clean-up but no graphics step has
// to write nullptr in between, as GameObject does, and GUITexture writes two to reach its
// clean-up. Trailing slots left out become null, which means that the class has no such step.
struct ClassListEntry {
    // The key under which SetClassCallbacks receives the other fields. Nothing here looks for
    // duplicates, so an id must be kept to one entry across all the lists.
    ClassID classID;
    // Has no default because a class without it would have no way to add its record. Built classes
    // give their own Declare function; Placeholder gives an instance of DeclareMinimalClass.
    ClassCallback declare;
    // Also the place where some entries hang work that goes beyond the class itself: Projector and
    // LineRenderer register field renames here, Font passes InitializeFreeType and Avatar passes
    // BuildHumanNameTables. Removing such an entry therefore drops that set-up as well as the
    // class.
    ClassCallback initialize = nullptr;
    // Kept apart from initialize for the few classes with a separate graphics step. RenderSettings
    // uses both slots, while SubstanceArchive leaves initialize null and passes
    // CreateSubstanceSystem here.
    ClassCallback graphicsInitialize = nullptr;
    // The counterpart of either set-up slot: CleanupFreeType answers an initialize callback,
    // DestroySubstanceSystem a graphics one. Keep both halves of a pair on the same entry, so that
    // moving or removing the class cannot separate them.
    ClassCallback cleanup = nullptr;
};

// Id, name, base and abstractness of every class of the class list.
struct ClassTableRow {
    // FindClassTableRow searches by this value and returns the first match, so a second row with
    // the same id would never be found.
    ClassID classID;
    // Passed on to AddClassRecord by DeclareMinimalClass. It points to a string literal, so the
    // pointer stays valid for the whole run.
    const char* name;
    // The direct base in the engine's class hierarchy, given as an id that needs a row of its own,
    // because BuiltPlaceholderBase climbs from row to row. The value -1 marks the root and
    // requires ClassID to be a signed type.
    ClassID baseClassID;
    // DeclareMinimalClass uses this twice: it picks the factory, ProduceNothing for an abstract
    // class, and it is handed to AddClassRecord as a flag.
    bool isAbstract;
};

// Rows stand in ascending id order for the reader; the search does not depend on it, and a base
// may come later than its class, as 88 does for 15. Only the placeholder templates read this
// table. An entry with its own Declare function takes nothing from it, so changing a row does not
// change how such a class is registered. Object has a row, since the base chains end there, but no
// entry in the lists below.
constexpr ClassTableRow kClassTable[] = {
    {0, "Object", -1, true},
    {1, "GameObject", 18, false},
    {2, "Component", 18, false},
    {3, "LevelGameManager", 9, true},
    {4, "Transform", 2, false},
    {5, "TimeManager", 6, false},
    {6, "GlobalGameManager", 9, true},
    {8, "Behaviour", 2, true},
    {9, "GameManager", 0, true},
    {11, "AudioManager", 6, false},
    {12, "ParticleAnimator", 2, false},
    {13, "InputManager", 6, false},
    {15, "EllipsoidParticleEmitter", 88, false},
    {17, "Pipeline", 2, false},
    {18, "EditorExtension", 0, false},
    {19, "Physics2DSettings", 6, false},
    {20, "Camera", 8, false},
    {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},
    {25, "Renderer", 2, true},
    {26, "ParticleRenderer", 25, false},
    {27, "Texture", 130, true},
    {28, "Texture2D", 27, false},
    {29, "SceneSettings", 3, false},
    {30, "GraphicsSettings", 6, false},
    {33, "MeshFilter", 2, false},
    {41, "OcclusionPortal", 2, false},
    {43, "Mesh", 130, false},
    {45, "Skybox", 8, false},
    {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},
    {49, "TextAsset", 130, false},
    {50, "Rigidbody2D", 2, false},
    {53, "Collider2D", 8, true},
    {54, "Rigidbody", 2, false},
    {55, "PhysicsManager", 6, false},
    {56, "Collider", 2, true},
    {57, "Joint", 2, true},
    {58, "CircleCollider2D", 53, false},
    {59, "HingeJoint", 57, false},
    {60, "PolygonCollider2D", 69, false},
    {61, "BoxCollider2D", 53, false},
    {62, "PhysicsMaterial2D", 130, false},
    {64, "MeshCollider", 56, false},
    {65, "BoxCollider", 56, false},
    {68, "EdgeCollider2D", 53, false},
    {69, "PolygonColliderBase2D", 53, true},
    {72, "ComputeShader", 130, false},
    {74, "AnimationClip", 207, false},
    {75, "ConstantForce", 8, false},
    {76, "WorldParticleCollider", 2, false},
    {78, "TagManager", 6, false},
    {81, "AudioListener", 180, false},
    {82, "AudioSource", 180, false},
    {83, "AudioClip", 130, false},
    {84, "RenderTexture", 27, false},
    {87, "MeshParticleEmitter", 88, false},
    {88, "ParticleEmitter", 2, true},
    {89, "Cubemap", 28, false},
    {90, "Avatar", 130, false},
    {91, "AnimatorController", 93, false},
    {92, "GUILayer", 8, false},
    {93, "RuntimeAnimatorController", 130, true},
    {94, "ScriptMapper", 6, false},
    {95, "Animator", 8, false},
    {96, "TrailRenderer", 25, false},
    {98, "DelayedCallManager", 6, false},
    {102, "TextMesh", 2, false},
    {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},
    {109, "CGProgram", 49, false},
    {111, "Animation", 8, false},
    {114, "ScriptBehaviour", 8, false},
    {115, "ScriptAsset", 49, false},
    {116, "ScriptingManager", 6, false},
    {117, "Texture3D", 27, false},
    {119, "Projector", 8, false},
    {120, "LineRenderer", 25, false},
    {121, "Flare", 130, false},
    {122, "Halo", 8, false},
    {123, "LensFlare", 8, false},
    {124, "FlareLayer", 8, false},
    {125, "HaloLayer", 8, false},
    {126, "NavMeshLayers", 6, false},
    {127, "HaloManager", 3, false},
    {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},
    {130, "NamedObject", 18, true},
    {131, "GUITexture", 133, false},
    {132, "GUIText", 133, false},
    {133, "GUIElement", 8, true},
    {134, "PhysicMaterial", 130, false},
    {135, "SphereCollider", 56, false},
    {136, "CapsuleCollider", 56, false},
    {137, "SkinnedMeshRenderer", 25, false},
    {138, "FixedJoint", 57, false},
    {140, "RaycastCollider", 56, false},
    {141, "BuildSettings", 6, false},
    {142, "AssetBundle", 130, false},
    {143, "CharacterController", 56, false},
    {144, "CharacterJoint", 57, false},
    {145, "SpringJoint", 57, false},
    {146, "WheelCollider", 56, false},
    {147, "ResourceManager", 6, false},
    {148, "NetworkView", 8, false},
    {149, "NetworkManager", 6, false},
    {150, "PreloadData", 130, false},
    {153, "ConfigurableJoint", 57, false},
    {154, "TerrainCollider", 56, false},
    {155, "MasterServerInterface", 6, false},
    {156, "TerrainData", 130, false},
    {157, "LightmapSettings", 3, false},
    {158, "WebCamTexture", 27, false},
    {160, "InteractiveCloth", 183, false},
    {161, "ClothRenderer", 25, false},
    {163, "SkinnedCloth", 183, false},
    {164, "AudioReverbFilter", 181, false},
    {165, "AudioHighPassFilter", 181, false},
    {166, "AudioChorusFilter", 181, false},
    {167, "AudioReverbZone", 8, false},
    {168, "AudioEchoFilter", 181, false},
    {169, "AudioLowPassFilter", 181, false},
    {170, "AudioDistortionFilter", 181, false},
    {171, "SparseTexture", 27, false},
    {180, "AudioBehaviour", 8, true},
    {181, "AudioFilter", 8, true},
    {182, "WindZone", 8, false},
    {183, "Cloth", 8, true},
    {184, "SubstanceArchive", 130, false},
    {185, "ProceduralMaterial", 21, false},
    {186, "ProceduralTexture", 27, false},
    {191, "OffMeshLink", 8, false},
    {192, "OcclusionArea", 2, false},
    {193, "Tree", 2, false},
    {194, "NavMesh", 130, false},
    {195, "NavMeshAgent", 8, false},
    {196, "NavMeshSettings", 3, false},
    {197, "LightProbes", 130, false},
    {198, "ParticleSystem", 2, false},
    {199, "ParticleSystemRenderer", 25, false},
    {205, "LODGroup", 2, false},
    {207, "Motion", 130, true},
    {208, "NavMeshObstacle", 8, false},
    {212, "SpriteRenderer", 25, false},
    {213, "Sprite", 130, false},
    {220, "LightProbeGroup", 8, false},
    {221, "AnimatorOverrideController", 93, false},
    {222, "CanvasRenderer", 2, false},
    {223, "Canvas", 8, false},
    {224, "RectTransform", 4, false},
    {225, "CanvasGroup", 8, false},
    {229, "AnchoredJoint2D", 230, true},
    {230, "Joint2D", 8, true},
    {231, "SpringJoint2D", 229, false},
    {232, "DistanceJoint2D", 229, false},
    {233, "HingeJoint2D", 229, false},
    {234, "SliderJoint2D", 229, false},
    {235, "WheelJoint2D", 229, false},
};

// Returns a reference to the table element and not a copy. That lets DeclareMinimalClass bind it
// to a constexpr reference, which is allowed because the table has static storage. In a constant
// expression an unknown id reaches the throw and stops the build, so a missing row shows up at
// compile time and not as a wrong registration.
constexpr const ClassTableRow& FindClassTableRow(ClassID classID)
{
    // A linear scan is enough here: the callers in this code need the result as a constant, so the
    // search costs compile time and no run time.
    for (const ClassTableRow& row : kClassTable)
        if (row.classID == classID)
            return row;
    throw "class id not in the class table";  // not a constant expression: a compile error
}

// The nearest built class among the placeholder's bases that placeholders
// derive from in C++ (so a placeholder manager is a real GameManager and a
// placeholder asset keeps its name); 0 (Object) when there is none.
constexpr ClassID BuiltPlaceholderBase(ClassID classID)
{
    // Starts at the base, not at the class itself, so a class never becomes its own base. With the
    // table's ids, 185 (ProceduralMaterial) goes to 21 (Material), which is not among the six, and
    // then to 130, where it stops with NamedObject. 231 (SpringJoint2D) climbs 229 and 230 and
    // stops at 8, Behaviour. Behaviour is itself a Component, but the climb meets 8 before 2, so
    // the more derived class wins.
    for (ClassID id = FindClassTableRow(classID).baseClassID; id > 0; id = FindClassTableRow(id).baseClassID)
        if (id == ClassIDs::GlobalGameManager || id == ClassIDs::LevelGameManager || id == ClassIDs::NamedObject ||
            id == ClassIDs::Transform || id == ClassIDs::Behaviour || id == ClassIDs::Component)
            return id;
    // Reached when the climb arrives at 0 or -1 without a match. 1 (GameObject) goes to 18
    // (EditorExtension) and then to 0, so it ends here; Object itself starts at -1 and never
    // enters the loop.
    return ClassIDs::Object;
}

// A behaviour that is not built yet takes part in no manager.
class PlaceholderBehaviour : public Behaviour {
public:
    // Keeps the two-argument form that MinimalClass uses for whichever base it gets.
    PlaceholderBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // Both halves are empty together: nothing is added, so RemoveFromManager has nothing to undo.
    // Giving one a body without the other would break that balance.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// Turns the id found by BuiltPlaceholderBase into a C++ type, one comparison per level, with
// Object as the last resort. Behaviour is the one case that is not mapped to the class of the same
// name: it becomes PlaceholderBehaviour, which supplies the empty manager functions. The
// comparisons must cover the same six ids that BuiltPlaceholderBase can return. An id added there
// but not here would fall through to Object without an error.
template <ClassID kClassID>
using PlaceholderBase = std::conditional_t<
    BuiltPlaceholderBase(kClassID) == ClassIDs::GlobalGameManager, GlobalGameManager,
    std::conditional_t<BuiltPlaceholderBase(kClassID) == ClassIDs::LevelGameManager, LevelGameManager,
                       std::conditional_t<BuiltPlaceholderBase(kClassID) == ClassIDs::NamedObject, NamedObject,
                                          std::conditional_t<BuiltPlaceholderBase(kClassID) == ClassIDs::Transform, Transform,
                                                             std::conditional_t<BuiltPlaceholderBase(kClassID) ==
                                                                                    ClassIDs::Behaviour,
                                                                                PlaceholderBehaviour,
                                                             std::conditional_t<BuiltPlaceholderBase(kClassID) ==
                                                                                    ClassIDs::Component,
                                                                                Component, Object>>>>>>;

// A class that is registered but not built yet: it answers its id and nothing else.
template <ClassID kClassID>
class MinimalClass final : public PlaceholderBase<kClassID> {
public:
    // The base varies with the id, so every class that PlaceholderBase can select must offer a
    // constructor taking a label and a creation mode. A new candidate without one fails to compile
    // here.
    MinimalClass(MemoryLabel label, ObjectCreationMode mode) : PlaceholderBase<kClassID>(label, mode) {}
    // Many ids share one C++ base, so the template argument is what tells them apart: the
    // instances for 121 (Flare) and 128 (Font) both derive from NamedObject, yet each answers its
    // own id.
    ClassID GetClassID() const override { return kClassID; }
};

// The declare callback of a placeholder. It is called without arguments, so the id cannot be
// passed in and is fixed as a template argument instead; each id gets a function of its own. The
// base recorded here is the direct base from the table, while the C++ base may lie further up. For
// 185 the record says 21 (Material), but the object is a NamedObject in C++, so the record alone
// does not justify a static cast to Material.
template <ClassID kClassID>
void DeclareMinimalClass()
{
    // Being constexpr, this line forces the lookup to happen during the build. Without it an id
    // with no row would compile and throw when the callback runs.
    constexpr const ClassTableRow& row = FindClassTableRow(kClassID);
    // The base is declared before the class adds its own record, which names that base. Keep this
    // order. It also means that the lists need not be sorted with bases first.
    Object::DeclareBaseClass(row.baseClassID);
    // The size is that of the minimal class, not of the class it stands for. Both sides of the
    // choice are compiled, since this is an ordinary conditional and not if constexpr, so the
    // minimal class must be complete and constructible even for an abstract row. For 56 (Collider)
    // the factory is ProduceNothing and the flag is true; for 65 (BoxCollider) it is ProduceObject
    // with the flag false.
    Object::AddClassRecord(kClassID, row.baseClassID, row.name, sizeof(MinimalClass<kClassID>),
                           row.isAbstract ? &ProduceNothing : &ProduceObject<MinimalClass<kClassID>>, row.isAbstract);
}

// A variable template, so that a list can name a finished entry by its id alone: Placeholder<121>
// is the entry with id 121 and the matching DeclareMinimalClass function. The other three
// callbacks stay null. Naming it is what instantiates the minimal class and looks up the row, so
// an id absent from the table is reported where it is used.
template <ClassID kClassID>
constexpr ClassListEntry Placeholder{kClassID, &DeclareMinimalClass<kClassID>};

// The core list.
constexpr ClassListEntry kCoreClasses[] = {
    ClassListEntry{ClassIDs::GameObject, &DeclareGameObjectClass, &InitializeGameObjectClass, nullptr,
                   &CleanupGameObjectClass},
    ClassListEntry{ClassIDs::Component, &DeclareComponentClass},
    ClassListEntry{ClassIDs::LevelGameManager, &DeclareLevelGameManagerClass},
    ClassListEntry{ClassIDs::Transform, &DeclareTransformClass},
    ClassListEntry{ClassIDs::TimeManager, &DeclareTimeManagerClass},
    ClassListEntry{ClassIDs::GlobalGameManager, &DeclareGlobalGameManagerClass},
    ClassListEntry{ClassIDs::Behaviour, &DeclareBehaviourClass, &InitializeBehaviourClass, nullptr,
                   &CleanupBehaviourClass},
    ClassListEntry{ClassIDs::GameManager, &DeclareGameManagerClass},
    ClassListEntry{ClassIDs::ParticleAnimator, &DeclareParticleAnimatorClass},
    ClassListEntry{ClassIDs::InputManager, &DeclareInputManagerClass, &InitializeInputManagerClass, nullptr,
                   &CleanupInputManagerClass},
    ClassListEntry{ClassIDs::EllipsoidParticleEmitter, &DeclareEllipsoidParticleEmitterClass},
    ClassListEntry{ClassIDs::Pipeline, &DeclarePipelineClass},
    ClassListEntry{ClassIDs::EditorExtension, &DeclareEditorExtensionClass},
    ClassListEntry{ClassIDs::Camera, &DeclareCameraClass, &InitializeCameraClass},
    ClassListEntry{ClassIDs::Material, &DeclareMaterialClass},
    ClassListEntry{ClassIDs::MeshRenderer, &DeclareMeshRendererClass, &InitializeMeshRendererClass},
    ClassListEntry{ClassIDs::Renderer, &DeclareRendererClass, &InitializeRendererClass, nullptr,
                   &CleanupRendererClass},
    ClassListEntry{ClassIDs::ParticleRenderer, &DeclareParticleRendererClass},
    ClassListEntry{ClassIDs::Texture, &DeclareTextureClass},
    ClassListEntry{ClassIDs::Texture2D, &DeclareTexture2DClass},
    ClassListEntry{ClassIDs::SceneSettings, &DeclareSceneSettingsClass, &InitializeSceneSettingsClass,
                   nullptr, &CleanupSceneSettingsClass},
    ClassListEntry{ClassIDs::GraphicsSettings, &DeclareGraphicsSettingsClass, &InitializeGraphicsSettingsClass,
                   nullptr, &CleanupGraphicsSettingsClass},
    ClassListEntry{ClassIDs::MeshFilter, &DeclareMeshFilterClass,
                   &InitializeMeshFilterClass},
    ClassListEntry{ClassIDs::OcclusionPortal, &DeclareOcclusionPortalClass},
    ClassListEntry{ClassIDs::Mesh, &DeclareMeshClass},
    ClassListEntry{ClassIDs::Skybox, &DeclareSkyboxClass},
    ClassListEntry{ClassIDs::QualitySettings, &DeclareQualitySettingsClass},
    ClassListEntry{ClassIDs::Shader, &DeclareShaderClass},
    ClassListEntry{ClassIDs::TextAsset, &DeclareTextAssetClass},
    ClassListEntry{ClassIDs::ComputeShader, &DeclareComputeShaderClass},
    ClassListEntry{ClassIDs::WorldParticleCollider, &DeclareWorldParticleColliderClass},
    ClassListEntry{ClassIDs::TagManager, &DeclareTagManagerClass},
    ClassListEntry{ClassIDs::RenderTexture, &DeclareRenderTextureClass},
    ClassListEntry{ClassIDs::MeshParticleEmitter, &DeclareMeshParticleEmitterClass},
    ClassListEntry{ClassIDs::ParticleEmitter, &DeclareParticleEmitterClass, &InitializeParticleEmitterClass, nullptr,
                   &CleanupParticleEmitterClass},
    ClassListEntry{ClassIDs::Cubemap, &DeclareCubemapClass},
    ClassListEntry{ClassIDs::GUILayer, &DeclareGUILayerClass, &InitializeGUILayerClass, nullptr,
                   &CleanupGUILayerClass},
    ClassListEntry{ClassIDs::ScriptMapper, &DeclareScriptMapperClass},
    ClassListEntry{ClassIDs::TrailRenderer, &DeclareTrailRendererClass, &InitializeTrailRendererClass},
    ClassListEntry{ClassIDs::DelayedCallManager, &DeclareDelayedCallManagerClass},
    ClassListEntry{ClassIDs::TextMesh, &DeclareTextMeshClass, &InitializeTextMeshClass},
    ClassListEntry{ClassIDs::RenderSettings, &DeclareRenderSettingsClass, &InitializeRenderSettingsClass,
                   &GraphicsInitializeRenderSettingsClass, &CleanupRenderSettingsClass},
    ClassListEntry{ClassIDs::Light, &DeclareLightClass, &InitializeLightClass},
    ClassListEntry{ClassIDs::CGProgram, &DeclareCGProgramClass},
    ClassListEntry{ClassIDs::ScriptBehaviour, &DeclareScriptBehaviourClass, &InitializeScriptBehaviourClass, nullptr,
                   &CleanupScriptBehaviourClass},
    ClassListEntry{ClassIDs::ScriptAsset, &DeclareScriptAssetClass},
    ClassListEntry{ClassIDs::ScriptingManager, &DeclareScriptingManagerClass},
    ClassListEntry{ClassIDs::Texture3D, &DeclareTexture3DClass},
    ClassListEntry{ClassIDs::Projector, &DeclareProjectorClass, &class_field_renames::RegisterProjector},
    ClassListEntry{ClassIDs::LineRenderer, &DeclareLineRendererClass, &class_field_renames::RegisterLineRenderer},
    ClassListEntry{ClassIDs::Flare, &DeclareFlareClass},
    ClassListEntry{ClassIDs::Halo, &DeclareHaloClass, &InitializeHaloClass},
    ClassListEntry{ClassIDs::LensFlare, &DeclareLensFlareClass, &InitializeLensFlareClass, nullptr,
                   &CleanupLensFlareClass},
    ClassListEntry{ClassIDs::FlareLayer, &DeclareFlareLayerClass},
    ClassListEntry{ClassIDs::HaloLayer, &DeclareHaloLayerClass},
    ClassListEntry{ClassIDs::HaloManager, &DeclareHaloManagerClass},
    ClassListEntry{ClassIDs::Font, &DeclareFontClass, &InitializeFreeType, nullptr, &CleanupFreeType},
    ClassListEntry{ClassIDs::PlayerSettings, &DeclarePlayerSettingsClass, &class_field_renames::RegisterPlayerSettings,
                   &PlayerSettings::ApplyDefaultCursor},
    ClassListEntry{ClassIDs::NamedObject, &DeclareNamedObjectClass},
    ClassListEntry{ClassIDs::GUITexture, &DeclareGUITextureClass, nullptr, nullptr, &CleanupGUITextureClass},
    ClassListEntry{ClassIDs::GUIText, &DeclareGUITextClass},
    ClassListEntry{ClassIDs::GUIElement, &DeclareGUIElementClass},
    ClassListEntry{ClassIDs::SkinnedMeshRenderer, &DeclareSkinnedMeshRendererClass,
                   &InitializeSkinnedMeshRendererClass, nullptr, &CleanupSkinnedMeshRendererClass},
    ClassListEntry{ClassIDs::BuildSettings, &DeclareBuildSettingsClass},
    ClassListEntry{ClassIDs::AssetBundle, &DeclareAssetBundleClass},
    ClassListEntry{ClassIDs::ResourceManager, &DeclareResourceManagerClass},
    ClassListEntry{ClassIDs::NetworkView, &DeclareNetworkViewClass},
    ClassListEntry{ClassIDs::NetworkManager, &DeclareNetworkManagerClass, &InitializeNetworkManagerClass, nullptr,
                   &CleanupNetworkManagerClass},
    ClassListEntry{ClassIDs::PreloadData, &DeclarePreloadDataClass},
    ClassListEntry{ClassIDs::MasterServerInterface, &DeclareMasterServerInterfaceClass},
    ClassListEntry{ClassIDs::LightmapSettings, &DeclareLightmapSettingsClass},
    ClassListEntry{ClassIDs::SparseTexture, &DeclareSparseTextureClass},
    ClassListEntry{ClassIDs::WindZone, &DeclareWindZoneClass},
    ClassListEntry{ClassIDs::SubstanceArchive, &DeclareSubstanceArchiveClass, nullptr, &CreateSubstanceSystem,
                   &DestroySubstanceSystem},
    ClassListEntry{ClassIDs::ProceduralMaterial, &DeclareProceduralMaterialClass},
    ClassListEntry{ClassIDs::ProceduralTexture, &DeclareProceduralTextureClass},
    ClassListEntry{ClassIDs::OcclusionArea, &DeclareOcclusionAreaClass},
    ClassListEntry{ClassIDs::LightProbes, &DeclareLightProbesClass},
    ClassListEntry{ClassIDs::ParticleSystem, &DeclareParticleSystemClass, &InitializeParticleSystemClass},
    ClassListEntry{ClassIDs::ParticleSystemRenderer, &DeclareParticleSystemRendererClass,
                   &InitializeParticleSystemRendererClass},
    ClassListEntry{ClassIDs::LODGroup, &DeclareLODGroupClass, &InitializeLODGroupClass, nullptr,
                   &CleanupLODGroupClass},
    ClassListEntry{ClassIDs::SpriteRenderer, &DeclareSpriteRendererClass, &InitializeSpriteRendererClass, nullptr,
                   &CleanupSpriteRendererClass},
    ClassListEntry{ClassIDs::Sprite, &DeclareSpriteClass},
    ClassListEntry{ClassIDs::LightProbeGroup, &DeclareLightProbeGroupClass},
};

// The physics module.
constexpr ClassListEntry kPhysicsClasses[] = {
    ClassListEntry{ClassIDs::Rigidbody, &DeclareRigidbodyClass, &RegisterRigidbodyMessageHandlers},
    ClassListEntry{ClassIDs::PhysicsManager, &DeclarePhysicsManagerClass, &PhysicsManager::InitializeModule,
                   nullptr, &PhysicsManager::CleanupModule},
    ClassListEntry{ClassIDs::Collider, &DeclareColliderClass, &InitializeColliderClass},
    ClassListEntry{ClassIDs::Joint, &DeclareJointClass},
    ClassListEntry{ClassIDs::HingeJoint, &DeclareHingeJointClass},
    ClassListEntry{ClassIDs::MeshCollider, &DeclareMeshColliderClass, &InitializeMeshColliderClass},
    ClassListEntry{ClassIDs::BoxCollider, &DeclareBoxColliderClass},
    ClassListEntry{ClassIDs::ConstantForce, &DeclareConstantForceClass},
    ClassListEntry{ClassIDs::PhysicMaterial, &DeclarePhysicMaterialClass,
                   &class_field_renames::RegisterPhysicMaterial},
    ClassListEntry{ClassIDs::SphereCollider, &DeclareSphereColliderClass},
    ClassListEntry{ClassIDs::CapsuleCollider, &DeclareCapsuleColliderClass},
    ClassListEntry{ClassIDs::FixedJoint, &DeclareFixedJointClass},
    ClassListEntry{ClassIDs::RaycastCollider, &DeclareRaycastColliderClass},
    ClassListEntry{ClassIDs::CharacterController, &DeclareCharacterControllerClass,
                   &InitializeCharacterControllerClass},
    ClassListEntry{ClassIDs::CharacterJoint, &DeclareCharacterJointClass},
    ClassListEntry{ClassIDs::SpringJoint, &DeclareSpringJointClass},
    ClassListEntry{ClassIDs::WheelCollider, &DeclareWheelColliderClass},
    ClassListEntry{ClassIDs::ConfigurableJoint, &DeclareConfigurableJointClass},
    ClassListEntry{ClassIDs::Cloth, &DeclareClothClass, &InitializeClothClass, nullptr, &CleanupClothClass},
    ClassListEntry{ClassIDs::InteractiveCloth, &DeclareInteractiveClothClass},
    ClassListEntry{ClassIDs::ClothRenderer, &DeclareClothRendererClass},
    ClassListEntry{ClassIDs::SkinnedCloth, &DeclareSkinnedClothClass},
    ClassListEntry{ClassIDs::TerrainCollider, &DeclareTerrainColliderClass, &InitializeTerrainColliderClass},
};

// The 2D physics module.
constexpr ClassListEntry kPhysics2DClasses[] = {
    ClassListEntry{ClassIDs::Physics2DSettings, &DeclarePhysics2DSettingsClass, &Physics2DSettings::InitializeClass,
                   nullptr, &Physics2DSettings::CleanupClass},
    ClassListEntry{ClassIDs::Rigidbody2D, &DeclareRigidbody2DClass, &Rigidbody2D::InitializeClass},
    ClassListEntry{ClassIDs::Collider2D, &DeclareCollider2DClass, &Collider2D::InitializeClass},
    ClassListEntry{ClassIDs::CircleCollider2D, &DeclareCircleCollider2DClass},
    ClassListEntry{ClassIDs::PolygonCollider2D, &DeclarePolygonCollider2DClass},
    ClassListEntry{ClassIDs::PolygonColliderBase2D, &DeclarePolygonColliderBase2DClass},
    ClassListEntry{ClassIDs::BoxCollider2D, &DeclareBoxCollider2DClass},
    ClassListEntry{ClassIDs::EdgeCollider2D, &DeclareEdgeCollider2DClass},
    ClassListEntry{ClassIDs::Joint2D, &DeclareJoint2DClass},
    ClassListEntry{ClassIDs::AnchoredJoint2D, &DeclareAnchoredJoint2DClass},
    ClassListEntry{ClassIDs::SpringJoint2D, &DeclareSpringJoint2DClass},
    ClassListEntry{ClassIDs::DistanceJoint2D, &DeclareDistanceJoint2DClass},
    ClassListEntry{ClassIDs::HingeJoint2D, &DeclareHingeJoint2DClass},
    ClassListEntry{ClassIDs::SliderJoint2D, &DeclareSliderJoint2DClass},
    ClassListEntry{ClassIDs::WheelJoint2D, &DeclareWheelJoint2DClass},
    ClassListEntry{ClassIDs::PhysicsMaterial2D, &DeclarePhysicsMaterial2DClass},
};

// The audio and video module.
constexpr ClassListEntry kAudioClasses[] = {
    ClassListEntry{ClassIDs::AudioManager, &DeclareAudioManagerClass, &CreateAudioModule, nullptr, &DestroyAudioModule},
    ClassListEntry{ClassIDs::AudioListener, &DeclareAudioListenerClass, &InitializeAudioListenerClass},
    ClassListEntry{ClassIDs::AudioSource, &DeclareAudioSourceClass, &InitializeAudioSourceClass},
    ClassListEntry{ClassIDs::AudioClip, &DeclareAudioClipClass},
    ClassListEntry{ClassIDs::WebCamTexture, &DeclareWebCamTextureClass},
    ClassListEntry{ClassIDs::AudioReverbFilter, &DeclareAudioReverbFilterClass},
    ClassListEntry{ClassIDs::AudioHighPassFilter, &DeclareAudioHighPassFilterClass},
    ClassListEntry{ClassIDs::AudioChorusFilter, &DeclareAudioChorusFilterClass},
    ClassListEntry{ClassIDs::AudioReverbZone, &DeclareAudioReverbZoneClass},
    ClassListEntry{ClassIDs::AudioEchoFilter, &DeclareAudioEchoFilterClass},
    ClassListEntry{ClassIDs::AudioLowPassFilter, &DeclareAudioLowPassFilterClass},
    ClassListEntry{ClassIDs::AudioDistortionFilter, &DeclareAudioDistortionFilterClass},
    ClassListEntry{ClassIDs::AudioBehaviour, &DeclareAudioBehaviourClass},
    ClassListEntry{ClassIDs::AudioFilter, &DeclareAudioFilterClass},
};

// The animation module.
constexpr ClassListEntry kAnimationClasses[] = {
    ClassListEntry{ClassIDs::AnimationClip, &DeclareAnimationClipClass, &class_field_renames::RegisterAnimationClip},
    ClassListEntry{ClassIDs::Avatar, &DeclareAvatarClass, &BuildHumanNameTables, nullptr, &FreeHumanNameTables},
    ClassListEntry{ClassIDs::AnimatorController, &DeclareAnimatorControllerClass, &InitializeAnimatorControllerClass},
    ClassListEntry{ClassIDs::RuntimeAnimatorController, &DeclareRuntimeAnimatorControllerClass},
    ClassListEntry{ClassIDs::Animator, &DeclareAnimatorClass, &InitializeAnimatorClass, nullptr,
                   &CleanupAnimatorClass},
    ClassListEntry{ClassIDs::Animation, &DeclareAnimationClass, &InitializeAnimationClass, nullptr,
                   &CleanupAnimationClass},
    ClassListEntry{ClassIDs::Motion, &DeclareMotionClass},
    ClassListEntry{ClassIDs::AnimatorOverrideController, &DeclareAnimatorOverrideControllerClass,
                   &InitializeAnimatorOverrideControllerClass},
};

// The navigation module.
constexpr ClassListEntry kNavigationClasses[] = {
    ClassListEntry{ClassIDs::NavMeshLayers, &DeclareNavMeshLayersClass},
    ClassListEntry{ClassIDs::OffMeshLink, &DeclareOffMeshLinkClass},
    ClassListEntry{ClassIDs::NavMesh, &DeclareNavMeshClass},
    ClassListEntry{ClassIDs::NavMeshAgent, &DeclareNavMeshAgentClass, &InitializeNavMeshAgentClass, nullptr,
                   &CleanupNavMeshAgentClass},
    ClassListEntry{ClassIDs::NavMeshSettings, &DeclareNavMeshSettingsClass, &CreateNavMeshManager, nullptr,
                   &DestroyNavMeshManager},
    ClassListEntry{ClassIDs::NavMeshObstacle, &DeclareNavMeshObstacleClass, &InitializeNavMeshObstacleClass},
};

// The canvas module.
constexpr ClassListEntry kCanvasClasses[] = {
    ClassListEntry{ClassIDs::CanvasRenderer, &DeclareCanvasRendererClass, &InitializeCanvasRendererClass},
    ClassListEntry{ClassIDs::Canvas, &DeclareCanvasClass, &InitializeCanvasClass, nullptr, &CleanupCanvasClass},
    ClassListEntry{ClassIDs::RectTransform, &DeclareRectTransformClass, &InitializeRectTransformClass},
    ClassListEntry{ClassIDs::CanvasGroup, &DeclareCanvasGroupClass, &InitializeCanvasGroupClass},
};

// The terrain module.
constexpr ClassListEntry kTerrainClasses[] = {
    ClassListEntry{ClassIDs::TerrainData, &DeclareTerrainDataClass, &InitializeTerrainDataClass, nullptr,
                   &CleanupTerrainDataClass},
    ClassListEntry{ClassIDs::Tree, &DeclareTreeClass, &InitializeTreeClass},
};

// Takes the array by reference so that its length is deduced. Entries can be added to or removed
// from a list without a count to maintain, and passing a bare pointer, which would lose the
// length, does not compile.
template <size_t N>
void SetListCallbacks(const ClassListEntry (&list)[N])
{
    // Hands over function pointers and runs none of them, so the order within a list does not have
    // to follow inheritance: MeshRenderer stands before its base Renderer, and AnimationClip
    // before Motion. Null callbacks are passed on as they are. The argument order matches the
    // field order of ClassListEntry; since the four callbacks have one type, swapping two of them
    // here would go unnoticed by the compiler and affect every class.
    for (const ClassListEntry& entry : list)
        SetClassCallbacks(entry.classID, entry.declare, entry.initialize, entry.graphicsInitialize, entry.cleanup);
}

}  // namespace

// The entry point for the class lists as a whole. It names no module list itself: those are passed
// by the functions below, so a module whose function is not called leaves its classes without
// callbacks from here.
void RegisterClassList()
{
    // The core goes first because the modules build on it. By the class table, the base of each
    // module class is either in the same module's list or in the core list: Rigidbody needs
    // Component, ClothRenderer needs Renderer, RectTransform needs Transform.
    SetListCallbacks(kCoreClasses);
    // Runs last, when the callbacks of all core classes have been passed on. Moving it up would
    // let module classes be set before the core classes they derive from.
    RunModuleClassRegistrations();
}

// Covers the 3D side, including the cloth classes and TerrainCollider, which belongs here because
// its base is Collider. The PhysicsManager entry brings the module's own set-up and clean-up
// through InitializeModule and CleanupModule, so it has to stay in this list even though it is a
// manager like those in the core.
void RegisterPhysicsModuleClasses()
{
    SetListCallbacks(kPhysicsClasses);
}

// Shares no class with the 3D list, so either module can be registered without the other.
// Physics2DSettings carries both an initialise and a clean-up callback; the joints and the
// concrete colliders have just a Declare function.
void RegisterPhysics2DModuleClasses() { SetListCallbacks(kPhysics2DClasses); }

// The AudioManager entry carries the CreateAudioModule and DestroyAudioModule pair, so the
// module's set-up depends on this list being passed. WebCamTexture is registered here too,
// although its base Texture is in the core list.
void RegisterAudioModuleClasses() { SetListCallbacks(kAudioClasses); }

// Clips and controllers have their direct bases, Motion and RuntimeAnimatorController, in this
// same list, so these entries should be moved together. The Avatar entry also owns the building
// and freeing of the human name tables.
void RegisterAnimationModuleClasses() { SetListCallbacks(kAnimationClasses); }

// The manager behind navigation has no entry of its own: its creation and destruction are attached
// to NavMeshSettings, so that entry is needed for more than the settings class.
void RegisterNavigationModuleClasses() { SetListCallbacks(kNavigationClasses); }

// RectTransform derives from the core's Transform, so this list relies on the core list having
// been passed as well.
void RegisterCanvasModuleClasses() { SetListCallbacks(kCanvasClasses); }

// Does not include TerrainCollider. A build that wants terrain collision needs the physics
// module's list in addition to this one.
void RegisterTerrainModuleClasses() { SetListCallbacks(kTerrainClasses); }

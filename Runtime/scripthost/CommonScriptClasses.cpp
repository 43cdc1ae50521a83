/*
 * Fills a CommonScriptClasses by running down one constant table of lookups. Each row holds the
 * names to search for, a member pointer to the field that gets the result, and a kind that picks
 * the lookup function. BuildCommonScriptClasses hands the rows in order to PerformRow, which
 * stores each result without testing it. Order counts in one place: the float array class is
 * derived from the System.Single field, so that row has to run first. Lookups that go through the
 * scripting manager give null while its slot is empty.
 */
#include "Runtime/scripthost/CommonScriptClasses.h"

#include <iterator>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

using C = CommonScriptClasses;

// The kind decides which lookup PerformRow runs and which of the two member pointers it follows. A
// new kind needs its own case there, as the switch has no default and would leave the field as it
// was.
enum RowKind {
    kRequiredClass,
    // Found through the scripting manager; the field is null when no manager is in its slot, so
    // readers have to test it.
    kOptionalClass,
    kRequiredMethod,
    kOptionalMethod,
    // Only in the engine's own image; reported when missing.
    kEngineClass,
    // The same lookup as kEngineClass, with the optional argument true.
    kOptionalEngineClass,
    // The rank-1 array class of the System.Single entry.
    kSingleArray,
};

constexpr const char* kEngine = "OrvaneEngine.dll";
constexpr const char* kCorlib = "mscorlib.dll";

// One lookup of the table: where to look and which member receives the result.
struct Row {
    RowKind kind;
    // Not passed on by the two engine class kinds, whose lookup takes a namespace and a class
    // name, nor by kSingleArray.
    const char* assembly;
    // A nested namespace is one dotted string, as in OrvaneEngine.Serialization.
    const char* nameSpace;
    // In a method row, the class to search for the method; that class needs no row of its own, as
    // IDisposable and its Dispose show.
    const char* className;
    const char* methodName;
    // A pointer to member names a field without tying it to an object, so the table can be
    // constexpr and fill whichever CommonScriptClasses is passed in. Null in method rows.
    ScriptClass* C::*classSlot;
    // Null in class rows. PerformRow follows the pointer its kind calls for without testing it, so
    // kind and slot have to agree; Class and Method below each set one and leave the other null.
    ScriptMethod* C::*methodSlot;

    // Builds a row with no method name and no method slot. The slot type keeps method fields out
    // at compile time: &C::onBeforeSerialize would not convert. The kind is not checked, so it has
    // to be one of the class kinds or kSingleArray.
    static constexpr Row Class(RowKind kind, const char* assembly, const char* nameSpace, const char* className,
                               ScriptClass* C::*slot)
    {
        // Values go in by position, in the order the fields are declared above; a field added or
        // moved there has to be added or moved here and in Method too.
        return Row{kind, assembly, nameSpace, className, nullptr, slot, nullptr};
    }
    // The counterpart for kRequiredMethod and kOptionalMethod: the result lands in a ScriptMethod
    // field. A row has no place for a parameter list, so it identifies a method by names alone.
    static constexpr Row Method(RowKind kind, const char* assembly, const char* nameSpace, const char* className,
                                const char* methodName, ScriptMethod* C::*slot)
    {
        return Row{kind, assembly, nameSpace, className, methodName, nullptr, slot};
    }
};

// Rows run from top to bottom, and the one dependency is that the System.Single row stands above
// the kSingleArray row. Method rows look their class up by name again, so the Display methods do
// not rely on the Display class row before them. Event has two rows because it fills two fields,
// event and eventSecondEntry. To add a class, add its field and one row; the optional kinds suit a
// type whose absence readers can cope with.
constexpr Row kRows[] = {
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "ScriptBehaviour", &C::scriptBehaviour),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Component", &C::component),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "ScriptableObject", &C::scriptableObject),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Vector2", &C::vector2),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Vector3", &C::vector3),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Vector4", &C::vector4),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Rect", &C::rect),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "RectOffset", &C::rectOffset),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Quaternion", &C::quaternion),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Matrix4x4", &C::matrix4x4),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Bounds", &C::bounds),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Resolution", &C::resolution),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Particle", &C::particle),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Color", &C::color),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Color32", &C::color32),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "RaycastHit", &C::raycastHit),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "RaycastHit2D", &C::raycastHit2D),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "AnimationState", &C::animationState),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "Collider", &C::collider),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Camera", &C::camera),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "RenderTexture", &C::renderTexture),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "LayerMask", &C::layerMask),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "WaitForSeconds", &C::waitForSeconds),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "WaitForFixedUpdate", &C::waitForFixedUpdate),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "WaitForEndOfFrame", &C::waitForEndOfFrame),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "CharacterInfo", &C::characterInfo),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "Font", "InvokeTextureRebuilt_Internal", &C::fontInvokeTextureRebuilt),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "WWW", &C::www),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "Mesh", &C::mesh),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Coroutine", &C::coroutine),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "Collision", &C::collision),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "ContactPoint", &C::contactPoint),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "ControllerColliderHit", &C::controllerColliderHit),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "Collision2D", &C::collision2D),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "ContactPoint2D", &C::contactPoint2D),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Object", &C::engineObject),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Event", &C::event),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "SerializeField", &C::serializeField),
    Row::Class(kEngineClass, kEngine, "OrvaneEngine", "SerializePrivateVariables", &C::serializePrivateVariables),
    Row::Class(kEngineClass, kEngine, "OrvaneEngine", "HideInInspector", &C::hideInInspector),
    Row::Class(kOptionalEngineClass, kEngine, "OrvaneEngine.Serialization", "FormerlySerializedAsAttribute", &C::formerlySerializedAs),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "ISerializationCallbackReceiver", &C::serializationCallbackReceiver),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", &C::onBeforeSerialize),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", &C::onAfterDeserialize),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "RPC", &C::rpc),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "HostData", &C::hostData),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "BitStream", &C::bitStream),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "NetworkPlayer", &C::networkPlayer),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "NetworkViewID", &C::networkViewID),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "NetworkMessageInfo", &C::networkMessageInfo),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "GUIStyle", &C::guiStyle),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "TextGenerator", &C::textGenerator),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "AnimationCurve", &C::animationCurve),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "BoneWeight", &C::boneWeight),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "Terrain", &C::terrain),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "DetailPrototype", &C::detailPrototype),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "TreePrototype", &C::treePrototype),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "TreeInstance", &C::treeInstance),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "SplatPrototype", &C::splatPrototype),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "AnimationEvent", &C::animationEvent),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "AssetBundleRequest", &C::assetBundleRequest),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "ResourceRequest", &C::resourceRequest),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "AsyncOperation", &C::asyncOperation),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "AssetBundleCreateRequest", &C::assetBundleCreateRequest),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "CacheIndex", &C::cacheIndex),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "CachedFile", &C::cachedFile),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Keyframe", &C::keyframe),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Event", &C::eventSecondEntry),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "ImageEffectOpaque", &C::imageEffectOpaque),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "ImageEffectTransformsToLDR", &C::imageEffectTransformsToLDR),
    Row::Class(kRequiredClass, kCorlib, "System.Collections", "IEnumerator", &C::iEnumerator),
    Row::Class(kRequiredClass, kCorlib, "System", "Object", &C::systemObject),
    Row::Class(kRequiredClass, kCorlib, "System", "String", &C::systemString),
    Row::Class(kRequiredClass, kCorlib, "System", "Int32", &C::int32),
    Row::Class(kRequiredClass, kCorlib, "System", "Int64", &C::int64),
    Row::Class(kRequiredClass, kCorlib, "System", "Single", &C::floatSingle),
    Row::Class(kRequiredClass, kCorlib, "System", "Double", &C::floatDouble),
    Row::Class(kRequiredClass, kCorlib, "System", "Byte", &C::byte),
    Row::Class(kRequiredClass, kCorlib, "System", "IntPtr", &C::intPtr),
    Row::Class(kRequiredClass, kCorlib, "System", "UInt16", &C::uInt16),
    Row::Class(kRequiredClass, kCorlib, "System", "UInt32", &C::uInt32),
    Row::Class(kRequiredClass, kCorlib, "System", "Int16", &C::int16),
    Row::Class(kRequiredClass, kCorlib, "System", "Boolean", &C::boolean),
    Row::Class(kRequiredClass, kCorlib, "System", "MulticastDelegate", &C::multicastDelegate),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "AttributeHelperEngine", "GetRequiredComponents", &C::getRequiredComponents),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", &C::getParentTypeDisallowingMultipleInclusion),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "SetupCoroutine", "InvokeMember", &C::setupCoroutineInvokeMember),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "SetupCoroutine", "InvokeStatic", &C::setupCoroutineInvokeStatic),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "AttributeHelperEngine", "CheckIsEditorScript", &C::checkIsEditorScript),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "StackTraceUtility", "ExtractStackTrace", &C::extractStackTrace),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", &C::extractStringFromExceptionInternal),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "StackTraceUtility", "PostprocessStacktrace", &C::postprocessStacktrace),
    Row::Method(kRequiredMethod, kCorlib, "System.Collections", "IEnumerator", "MoveNext", &C::iEnumeratorMoveNext),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "Application", "CallLogCallback", &C::callLogCallback),
    Row::Method(kRequiredMethod, kCorlib, "System.Collections", "IEnumerator", "get_Current", &C::iEnumeratorGetCurrent),
    Row::Method(kRequiredMethod, kCorlib, "System", "IDisposable", "Dispose", &C::iDisposableDispose),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "GUIUtility", "BeginGUI", &C::beginGUI),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "GUIUtility", "EndGUI", &C::endGUI),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "GUIUtility", "EndGUIFromException", &C::endGUIFromException),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "GUI", "CallWindowDelegate", &C::callGUIWindowDelegate),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "Event", "Internal_MakeMasterEventCurrent", &C::makeMasterEventCurrent),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "SendMouseEvents", "DoSendMouseEvents", &C::doSendMouseEvents),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "StackTraceUtility", "SetProjectFolder", &C::setProjectFolder),
    Row::Class(kRequiredClass, kCorlib, "System", "Enum", &C::systemEnum),
    Row::Class(kSingleArray, kEngine, "OrvaneEngine", "", &C::floatSingleArray),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Gradient", &C::gradient),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "GradientColorKey", &C::gradientColorKey),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "GradientAlphaKey", &C::gradientAlphaKey),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "ProceduralPropertyDescription", &C::proceduralPropertyDescription),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "AnimatorStateInfo", &C::animatorStateInfo),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "AnimatorTransitionInfo", &C::animatorTransitionInfo),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "AnimationInfo", &C::animationInfo),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "SkeletonBone", &C::skeletonBone),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "HumanBone", &C::humanBone),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "UIVertex", &C::uiVertex),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "RectTransform", "SendReapplyDrivenProperties", &C::rectTransformSendReapplyDrivenProperties),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "UICharInfo", &C::uiCharInfo),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "UILineInfo", &C::uiLineInfo),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", &C::gameCenterPlatform),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine.SocialPlatforms.GameCenter", "GcAchievementData", &C::gcAchievementData),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", &C::gcAchievementDescriptionData),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine.SocialPlatforms.GameCenter", "GcScoreData", &C::gcScoreData),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine.SocialPlatforms.GameCenter", "GcUserProfileData", &C::gcUserProfileData),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "WebCamDevice", &C::webCamDevice),
    Row::Class(kRequiredClass, kEngine, "OrvaneEngine", "Display", &C::display),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "Display", "RecreateDisplayList", &C::recreateDisplayList),
    Row::Method(kRequiredMethod, kEngine, "OrvaneEngine", "Display", "FireDisplaysUpdated", &C::fireDisplaysUpdated),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "ADBannerView", &C::adBannerView),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "ADInterstitialAd", &C::adInterstitialAd),
    Row::Method(kOptionalMethod, kEngine, "OrvaneEngine", "ADBannerView", "FireBannerWasClicked", &C::fireBannerWasClicked),
    Row::Method(kOptionalMethod, kEngine, "OrvaneEngine", "ADBannerView", "FireBannerWasLoaded", &C::fireBannerWasLoaded),
    Row::Method(kOptionalMethod, kEngine, "OrvaneEngine", "ADInterstitialAd", "FireInterstitialWasLoaded", &C::fireInterstitialWasLoaded),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "LocalNotification", &C::localNotification),
    Row::Class(kOptionalClass, kEngine, "OrvaneEngine", "RemoteNotification", &C::remoteNotification),
};

// Works by dividing the struct's size by that of a pointer, so CommonScriptClasses may hold
// nothing but pointers. A new field adds one to the right side and stops the build until a row is
// added. It compares numbers only: that no two rows fill the same field has to be kept by hand.
static_assert(std::size(kRows) == sizeof(CommonScriptClasses) / sizeof(void*),
              "every member of CommonScriptClasses has exactly one lookup row");

// Serves kEngineClass and kOptionalEngineClass. The optional argument is passed on to the manager;
// when there is no manager the result is null for both kinds.
ScriptClass* FindEngineClassThroughManager(const Row& row, bool optional)
{
    // The slot is tested before ScriptingManagerInstance is used; an empty one gives null, and
    // nothing is reported here.
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    // Class name first, then namespace: the reverse of FindClass below. Both are plain strings, so
    // a swap compiles and searches for a class OrvaneEngine in a namespace HideInInspector.
    return ScriptingManagerInstance().FindEngineClass(row.className, row.nameSpace, optional);
}

// Passes the row's assembly along, which the engine class lookup does not. The result goes back
// untested, so whoever uses an optional field such as raycastHit or terrain has to allow for null.
ScriptClass* FindOptionalClass(const Row& row)
{
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    return ScriptingManagerInstance().FindClass(row.assembly, row.nameSpace, row.className);
}

// Runs one lookup and stores its result in the field the row names. The struct is read as well as
// written: the kSingleArray case takes its input from a field that an earlier row filled.
void PerformRow(const Row& row, CommonScriptClasses& classes)
{
    switch (row.kind)
    {
    case kRequiredClass:
        // Member access binds tighter than the pointer-to-member operator, so row.classSlot is
        // read first and then applied to classes: for the Vector3 row this assigns
        // classes.vector3.
        classes.*row.classSlot = FindRequiredScriptClass(row.assembly, row.nameSpace, row.className);
        break;
    case kOptionalClass:
        classes.*row.classSlot = FindOptionalClass(row);
        break;
    case kRequiredMethod:
        classes.*row.methodSlot = FindRequiredScriptMethod(row.assembly, row.nameSpace, row.className, row.methodName);
        break;
    case kOptionalMethod:
        // No manager test here, unlike an optional class: the lookup is made even when the
        // scripting manager's slot is empty.
        classes.*row.methodSlot = FindScriptMethod(row.assembly, row.nameSpace, row.className, row.methodName, 0);
        break;
    case kEngineClass:
    case kOptionalEngineClass:
        // Both kinds share this call, and the comparison turns the kind into the optional
        // argument: false for HideInInspector, true for FormerlySerializedAsAttribute.
        classes.*row.classSlot = FindEngineClassThroughManager(row, row.kind == kOptionalEngineClass);
        break;
    case kSingleArray:
        // Asks for the one-dimensional array class of System.Single, float[] in C#. The test keeps
        // a null element class from reaching ArrayClassOf; the array field is then null too. The
        // names in the row play no part.
        classes.*row.classSlot =
            classes.floatSingle != nullptr ? ScriptApi::ArrayClassOf(classes.floatSingle, 1) : nullptr;
        break;
    }
}

}  // namespace

// Runs the whole table. Nothing is cleared first, but each field has a row that assigns it, null
// included, so a second call replaces what the first one stored.
void BuildCommonScriptClasses(CommonScriptClasses& classes)
{
    // Going forward matters: by the time the kSingleArray row comes up, classes.floatSingle holds
    // this pass's result and not an older one.
    for (const Row& row : kRows)
        PerformRow(row, classes);
}

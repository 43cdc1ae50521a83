#pragma once

class ScriptClass;
class ScriptMethod;

// The script classes and methods the engine calls by name, looked up once when
// the script manager awakens (BuildCommonScriptClasses). An entry whose lookup
// failed stays null: users test for null before calling. The members are in
// lookup order; unless noted, classes live in "OrvaneEngine" of
// "OrvaneEngine.dll", the System classes in "mscorlib.dll".
struct CommonScriptClasses {
    ScriptClass* scriptBehaviour = nullptr;
    ScriptClass* component = nullptr;
    ScriptClass* scriptableObject = nullptr;
    ScriptClass* vector2 = nullptr;
    ScriptClass* vector3 = nullptr;
    ScriptClass* vector4 = nullptr;
    ScriptClass* rect = nullptr;
    ScriptClass* rectOffset = nullptr;
    ScriptClass* quaternion = nullptr;
    ScriptClass* matrix4x4 = nullptr;
    ScriptClass* bounds = nullptr;
    ScriptClass* resolution = nullptr;
    ScriptClass* particle = nullptr;
    ScriptClass* color = nullptr;
    ScriptClass* color32 = nullptr;
    ScriptClass* raycastHit = nullptr;  // optional
    ScriptClass* raycastHit2D = nullptr;  // optional
    ScriptClass* animationState = nullptr;  // optional
    ScriptClass* collider = nullptr;  // optional
    ScriptClass* camera = nullptr;
    ScriptClass* renderTexture = nullptr;
    ScriptClass* layerMask = nullptr;
    ScriptClass* waitForSeconds = nullptr;
    ScriptClass* waitForFixedUpdate = nullptr;
    ScriptClass* waitForEndOfFrame = nullptr;
    ScriptClass* characterInfo = nullptr;
    ScriptMethod* fontInvokeTextureRebuilt = nullptr;  // Font.InvokeTextureRebuilt_Internal
    ScriptClass* www = nullptr;  // optional
    ScriptClass* mesh = nullptr;  // optional
    ScriptClass* coroutine = nullptr;
    ScriptClass* collision = nullptr;  // optional
    ScriptClass* contactPoint = nullptr;  // optional
    ScriptClass* controllerColliderHit = nullptr;  // optional
    ScriptClass* collision2D = nullptr;  // optional
    ScriptClass* contactPoint2D = nullptr;  // optional
    ScriptClass* engineObject = nullptr;  // OrvaneEngine.Object
    ScriptClass* event = nullptr;
    ScriptClass* serializeField = nullptr;
    ScriptClass* serializePrivateVariables = nullptr;  // engine assembly only
    ScriptClass* hideInInspector = nullptr;  // engine assembly only
    ScriptClass* formerlySerializedAs = nullptr;  // optional, OrvaneEngine.Serialization
    ScriptClass* serializationCallbackReceiver = nullptr;
    ScriptMethod* onBeforeSerialize = nullptr;
    ScriptMethod* onAfterDeserialize = nullptr;
    ScriptClass* rpc = nullptr;  // optional
    ScriptClass* hostData = nullptr;  // optional
    ScriptClass* bitStream = nullptr;  // optional
    ScriptClass* networkPlayer = nullptr;  // optional
    ScriptClass* networkViewID = nullptr;  // optional
    ScriptClass* networkMessageInfo = nullptr;  // optional
    ScriptClass* guiStyle = nullptr;
    ScriptClass* textGenerator = nullptr;
    ScriptClass* animationCurve = nullptr;
    ScriptClass* boneWeight = nullptr;
    ScriptClass* terrain = nullptr;  // optional
    ScriptClass* detailPrototype = nullptr;  // optional
    ScriptClass* treePrototype = nullptr;  // optional
    ScriptClass* treeInstance = nullptr;  // optional
    ScriptClass* splatPrototype = nullptr;  // optional
    ScriptClass* animationEvent = nullptr;
    ScriptClass* assetBundleRequest = nullptr;
    ScriptClass* resourceRequest = nullptr;  // optional
    ScriptClass* asyncOperation = nullptr;
    ScriptClass* assetBundleCreateRequest = nullptr;
    ScriptClass* cacheIndex = nullptr;
    ScriptClass* cachedFile = nullptr;  // optional
    ScriptClass* keyframe = nullptr;
    ScriptClass* eventSecondEntry = nullptr;  // the Event class again
    ScriptClass* imageEffectOpaque = nullptr;  // optional
    ScriptClass* imageEffectTransformsToLDR = nullptr;  // optional
    ScriptClass* iEnumerator = nullptr;  // System.Collections
    ScriptClass* systemObject = nullptr;
    ScriptClass* systemString = nullptr;
    ScriptClass* int32 = nullptr;
    ScriptClass* int64 = nullptr;
    ScriptClass* floatSingle = nullptr;
    ScriptClass* floatDouble = nullptr;
    ScriptClass* byte = nullptr;
    ScriptClass* intPtr = nullptr;
    ScriptClass* uInt16 = nullptr;
    ScriptClass* uInt32 = nullptr;
    ScriptClass* int16 = nullptr;
    ScriptClass* boolean = nullptr;
    ScriptClass* multicastDelegate = nullptr;
    ScriptMethod* getRequiredComponents = nullptr;  // AttributeHelperEngine
    ScriptMethod* getParentTypeDisallowingMultipleInclusion = nullptr;  // AttributeHelperEngine
    ScriptMethod* setupCoroutineInvokeMember = nullptr;
    ScriptMethod* setupCoroutineInvokeStatic = nullptr;
    ScriptMethod* checkIsEditorScript = nullptr;  // AttributeHelperEngine
    ScriptMethod* extractStackTrace = nullptr;  // StackTraceUtility
    ScriptMethod* extractStringFromExceptionInternal = nullptr;  // StackTraceUtility
    ScriptMethod* postprocessStacktrace = nullptr;  // StackTraceUtility
    ScriptMethod* iEnumeratorMoveNext = nullptr;
    ScriptMethod* callLogCallback = nullptr;  // Application
    ScriptMethod* iEnumeratorGetCurrent = nullptr;
    ScriptMethod* iDisposableDispose = nullptr;
    ScriptMethod* beginGUI = nullptr;  // GUIUtility
    ScriptMethod* endGUI = nullptr;  // GUIUtility
    ScriptMethod* endGUIFromException = nullptr;  // GUIUtility
    ScriptMethod* callGUIWindowDelegate = nullptr;  // GUI.CallWindowDelegate
    ScriptMethod* makeMasterEventCurrent = nullptr;  // Event.Internal_MakeMasterEventCurrent
    ScriptMethod* doSendMouseEvents = nullptr;  // SendMouseEvents
    ScriptMethod* setProjectFolder = nullptr;  // StackTraceUtility
    ScriptClass* systemEnum = nullptr;
    ScriptClass* floatSingleArray = nullptr;  // System.Single[], built from floatSingle
    ScriptClass* gradient = nullptr;
    ScriptClass* gradientColorKey = nullptr;
    ScriptClass* gradientAlphaKey = nullptr;
    ScriptClass* proceduralPropertyDescription = nullptr;  // optional
    ScriptClass* animatorStateInfo = nullptr;
    ScriptClass* animatorTransitionInfo = nullptr;
    ScriptClass* animationInfo = nullptr;  // optional
    ScriptClass* skeletonBone = nullptr;
    ScriptClass* humanBone = nullptr;
    ScriptClass* uiVertex = nullptr;
    ScriptMethod* rectTransformSendReapplyDrivenProperties = nullptr;  // RectTransform
    ScriptClass* uiCharInfo = nullptr;
    ScriptClass* uiLineInfo = nullptr;
    ScriptClass* gameCenterPlatform = nullptr;  // OrvaneEngine.SocialPlatforms.GameCenter
    ScriptClass* gcAchievementData = nullptr;
    ScriptClass* gcAchievementDescriptionData = nullptr;
    ScriptClass* gcScoreData = nullptr;
    ScriptClass* gcUserProfileData = nullptr;
    ScriptClass* webCamDevice = nullptr;  // optional
    ScriptClass* display = nullptr;
    ScriptMethod* recreateDisplayList = nullptr;  // Display
    ScriptMethod* fireDisplaysUpdated = nullptr;  // Display
    ScriptClass* adBannerView = nullptr;  // optional
    ScriptClass* adInterstitialAd = nullptr;  // optional
    ScriptMethod* fireBannerWasClicked = nullptr;  // optional
    ScriptMethod* fireBannerWasLoaded = nullptr;  // optional
    ScriptMethod* fireInterstitialWasLoaded = nullptr;  // optional
    ScriptClass* localNotification = nullptr;  // optional
    ScriptClass* remoteNotification = nullptr;  // optional
};

// Fills every entry in member order: required classes and methods log their
// "Unable to find ..." error when absent, optional ones stay null silently;
// a failed lookup never stops the ones after it. Uses the script manager of
// manager slot 5 to find classes.
void BuildCommonScriptClasses(CommonScriptClasses& classes);

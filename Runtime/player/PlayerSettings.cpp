/*
 * Carries the player's build options between the data file and memory, and answers the few
 * questions that take more than a field read. The four transfer methods run the base class's part
 * and then one shared field list, so reading, writing, reference remapping and the type tree agree
 * on a single order. Checking pulls two stored values into range, and awakening in modes 1 and 2
 * applies the cursor. The loaded object is reached through its manager slot, whose class is
 * checked before the cast.
 */
#include "Runtime/player/PlayerSettings.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CursorState.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// Goes on the type tree node alone; the binary read and write paths here neither store nor test
// it.
constexpr int32_t kPlayerSettingsVersion = 3;

// A Vector2f field: a "Vector2f" node with the floats "x" and "y".
template <class TransferT>
void TransferVector2f(TransferT& transfer, Vector2f& value, const char* name)
{
    // The type tree needs a parent node around the two floats, while the other transfers visit
    // just x and y. Because of if constexpr, those transfers need not offer OpenNode or CloseNode
    // at all.
    constexpr bool kTypeTree = std::is_same_v<TransferT, TypeTreeTransfer>;
    if constexpr (kTypeTree)
        transfer.OpenNode(name, Vector2f::kTypeName, &value, 0);
    transfer.Transfer(value.x, "x");
    transfer.Transfer(value.y, "y");
    if constexpr (kTypeTree)
        transfer.CloseNode();
}

}  // namespace

// ---- AspectRatios ----

template <class TransferT>
void PlayerSettings::AspectRatios::Transfer(TransferT& transfer)
{
    // The stored order is not the array order: index 0 (kOthers) goes last. A loop from 0 to
    // kCount would put the "Others" flag where "4:3" belongs and shift the rest.
    transfer.Transfer(supported[k4by3], "4:3");
    transfer.Transfer(supported[k5by4], "5:4");
    transfer.Transfer(supported[k16by10], "16:10");
    transfer.Transfer(supported[k16by9], "16:9");
    transfer.Transfer(supported[kOthers], "Others");
    // Five one-byte flags end one byte past a multiple of 4, so three bytes of padding follow.
    transfer.AlignTo4();
}

// ---- PlayerSettings ----

PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), iPhoneBundleIdentifier("com.Company.ProductName")
{
}

ClassID PlayerSettings::GetClassID() const { return ClassIDs::PlayerSettings; }

// ApplyDefaultCursor is static and reads the settings in the manager slot, not this object.
// Awakening an instance that is not in the slot therefore applies the cursor of the one that is,
// or none.
void PlayerSettings::OnAwake(int32_t mode)
{
    GlobalGameManager::OnAwake(mode);
    // At start-up the graphics-initialise class callback applies the cursor;
    // later awakenings re-apply it. The cursor state needs no device here.
    if (mode == 1 || mode == 2)
        ApplyDefaultCursor();
}

void PlayerSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // Out-of-range values move to the nearest limit: a stored 7 becomes 2 and -1 becomes 0.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

bool PlayerSettings::GetAutorotationAllowed(int32_t orientation) const
{
    switch (orientation)
    {
        case 0: return allowedAutorotateToPortrait;
        case 1: return allowedAutorotateToPortraitUpsideDown;
        case 2: return allowedAutorotateToLandscapeRight;
        case 3: return allowedAutorotateToLandscapeLeft;
        default:
            // After the error the answer is a plain refusal, so a caller can't tell a bad number
            // from a forbidden orientation by the result.
            ErrorString("orientation out of range");
            return false;
    }
}

// Does not read m_ActiveColorSpace; that field is still stored and clamped, so changing it has no
// effect on this answer.
int32_t PlayerSettings::ActiveColorSpace() const { return 0; }

int32_t PlayerSettings::GetAudioCategory() const
{
    // Recording is tested first and wins: with both flags set the category is 4, not 2, while
    // GetMixWithOtherAudio still gives false because it looks at overrideIPodMusic alone.
    if (prepareIOSForRecording)
        return 4;
    return overrideIPodMusic ? 2 : 1;
}

// The order of these calls is the data layout. Adding, removing or moving one changes where each
// later field is found, so data written with another order no longer reads correctly.
template <class TransferT>
void PlayerSettings::TransferFields(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kPlayerSettingsVersion);

    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // Padding follows a run of bools so that the next four-byte field starts on a multiple of 4.
    // Here one byte is used and three are skipped.
    transfer.AlignTo4();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetGlesGraphics, "targetGlesGraphics");
    transfer.Transfer(targetIOSGraphics, "targetIOSGraphics");
    // Older tools stored these under other numbers.
    if (targetIOSGraphics == 9000)
        targetIOSGraphics = 4;
    transfer.Transfer(targetResolution, "targetResolution");
    // Neither result (0 or 6) is itself an input of the conversion, so transferring the same
    // object again leaves it unchanged. The same holds for targetIOSGraphics, where 9000 becomes
    // 4.
    if (targetResolution == 2)
        targetResolution = 0;
    else if (targetResolution == 1)
        targetResolution = 6;
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.AlignTo4();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    TransferVector2f(transfer, cursorHotspot, "cursorHotspot");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_UseDX11, "m_UseDX11");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    // Four flags already fill four bytes, so this adds no padding now; it would matter as soon as
    // the number of flags changed.
    transfer.AlignTo4();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    // Seven flags precede this, so one byte of padding is skipped.
    transfer.AlignTo4();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // The stored names of this field and the next contain spaces and differ from the member names.
    // They belong to the data's description, so renaming the members must not change them.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(stripPhysics, "stripPhysics");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(reservedBool, "reservedBool");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    // Nineteen flags lead here, and one byte of padding brings the run to twenty.
    transfer.AlignTo4();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11ForceExclusiveMode, "d3d11ForceExclusiveMode");
    transfer.AlignTo4();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.AlignTo4();
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    // The nested transfer ends with its own alignment, so the AlignTo4 after it finds the position
    // already on a multiple of 4.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.AlignTo4();
    transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.AlignTo4();
}

// The base class's fields come first in each of the four transfers. Swapping the two calls in one
// of them would make it disagree with the others about where these fields start.
void PlayerSettings::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

// The conversions inside TransferFields run on the values just read, so later code sees the new
// numbers even when the data holds the old ones.
void PlayerSettings::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

// Walks the whole field list, although defaultCursor is its only object reference. The conversions
// in the list run here too and can change the object.
void PlayerSettings::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferReferences(transfer);
    TransferFields(transfer);
}

// Describes the layout from the same list that reads and writes it, so a field added there appears
// in the tree without further work.
void PlayerSettings::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// Leaves the current cursor as it is whenever a step fails, rather than clearing it.
void PlayerSettings::ApplyDefaultCursor()
{
    const PlayerSettings* settings = PlayerSettingsIfLoaded();
    if (settings == nullptr)
        return;
    // Damaged data may name an object of another class: only a texture is used.
    Object* object = PPtr<Object>::Resolve(settings->defaultCursor.GetInstanceID());
    // The reference is resolved as a plain Object so that its class can be tested before the cast;
    // without this test the static_cast below could treat another class as a texture.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassIDs::Texture2D))
        return;
    SetDefaultCursor(static_cast<Texture2D*>(object), settings->cursorHotspot.x, settings->cursorHotspot.y);
}

void DeclarePlayerSettingsClass()
{
    // The parent is declared before the record that names it as its base.
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::PlayerSettings, ClassIDs::GlobalGameManager, "PlayerSettings",
                           sizeof(PlayerSettings), &ProduceObject<PlayerSettings>, false);
}

// Dereferences the lookup without a test of its own. Code that may run before the settings are
// loaded should use PlayerSettingsIfLoaded and handle null.
PlayerSettings& PlayerSettingsInstance() { return *PlayerSettingsIfLoaded(); }

PlayerSettings* PlayerSettingsIfLoaded()
{
    GameManager* manager = ManagerFromSlot(kPlayerSettingsSlot);
    // The slot holds a general GameManager pointer, so the class test is what makes the cast below
    // valid. A manager of another class counts as no settings.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::PlayerSettings)
        return nullptr;
    return static_cast<PlayerSettings*>(manager);
}

#pragma once

#include <cstdint>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/textures/Texture2D.h"

// The build's player options (ClassID 129, manager slot 0): names, screen and
// orientation defaults, rendering choices, display-buffer formats, audio
// options, and options of other platforms that are stored but not used here.
// Read from the main data file at start-up; the settings do not change while
// the player runs. Other subsystems read the fields directly. Main thread only.
//
// Every field below is serialized, in the order declared (the data file holds
// them all, read or not). Values stored by older tools are converted right
// after each transfer visits them: targetIOSGraphics 9000 becomes 4,
// targetResolution 2 becomes 0 and 1 becomes 6 (the write transfer stores the
// value before the conversion).
class PlayerSettings : public GlobalGameManager {
public:
    // Which screen aspect ratios the build supports, indexed by kOthers ... k16by9.
    // Serialized as "4:3", "5:4", "16:10", "16:9", "Others", then aligned.
    struct AspectRatios {
        enum Index : int { kOthers = 0, k4by3 = 1, k5by4 = 2, k16by10 = 3, k16by9 = 4, kCount = 5 };
        bool supported[kCount] = {true, true, true, true, true};

        template <class TransferT>
        void Transfer(TransferT& transfer);
        static const char* GetTypeString() { return "AspectRatios"; }
    };

    // Constructed with the defaults of every field.
    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);

    // Modes 1 and 2 apply the default cursor (ApplyDefaultCursor).
    void OnAwake(int32_t mode) override;
    // m_RenderingPath is clamped to 0..2, m_ActiveColorSpace to 0..1.
    void CheckConsistency() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    // Visits defaultCursor.
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Whether the interface may rotate to the orientation: 0 portrait, 1 portrait
    // upside down, 2 landscape right, 3 landscape left. Any other value reports
    // the error "orientation out of range" and gives false.
    bool GetAutorotationAllowed(int32_t orientation) const;
    int32_t GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    // 0 (gamma): the stored colour space applies only under a player-wide
    // switch that is off in this player.
    int32_t ActiveColorSpace() const;

    // The audio session category passed to the sound system at start-up: 4
    // when prepareIOSForRecording, else 2 when overrideIPodMusic, else 1.
    int32_t GetAudioCategory() const;
    // Whether the game's audio mixes with other audio (not when overriding).
    bool GetMixWithOtherAudio() const { return !overrideIPodMusic; }

    // With a loaded player-settings manager whose defaultCursor resolves to a
    // texture: makes it the default cursor with cursorHotspot. Otherwise
    // nothing. Also the class's graphics-initialise callback.
    static void ApplyDefaultCursor();

    // ---- Serialized fields, in serialized order ----
    bool AndroidProfiler = false;
    int32_t defaultScreenOrientation = 4;
    int32_t targetDevice = 2;
    int32_t targetGlesGraphics = 1;
    // An API level L is allowed when this is -1 or at least L.
    int32_t targetIOSGraphics = -1;
    int32_t targetResolution = 0;
    // Accelerometer updates per second; 0 or less: none.
    int32_t accelerometerFrequency = 60;
    CoreString companyName;
    CoreString productName;
    PPtr<Texture2D> defaultCursor;
    Vector2f cursorHotspot;
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t m_RenderingPath = 1;
    int32_t m_MobileRenderingPath = 1;
    int32_t m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = true;
    bool m_Stereoscopic3D = false;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    int32_t displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    // Serialized as "Override IPod Music".
    bool overrideIPodMusic = false;
    // Serialized as "Prepare IOS For Recording".
    bool prepareIOSForRecording = false;
    // The one-off hardware statistics report is sent only when set.
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool reservedBool = false;
    // Whether skinning may run on the graphics device.
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    int32_t macFullscreenMode = 2;
    int32_t d3d9FullscreenMode = 1;
    bool d3d11ForceExclusiveMode = false;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int32_t videoMemoryForVertexBuffers = 0;
    AspectRatios m_SupportedAspectRatios;
    CoreString iPhoneBundleIdentifier;
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;

    // ---- Run-time only ----
    // Nothing in this player sets it: stays empty.
    CoreString absoluteURL;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
};

// Register callback: ("PlayerSettings", 129, base GlobalGameManager, concrete).
void DeclarePlayerSettingsClass();

// The player settings of manager slot 0. Precondition: the slot holds them.
PlayerSettings& PlayerSettingsInstance();
// The player settings of manager slot 0, or null when none are loaded.
PlayerSettings* PlayerSettingsIfLoaded();

/*
 * Runs an in-game pause menu and a set of on-screen statistics from engine messages. Update
 * measures the frame rate and passes a pause press to HandlePausePress, which moves currentPage
 * between the closed state and the pages. OnGUI draws the statistics and, while the time scale is
 * zero, a window whose callback DrawWindowContents draws the page that currentPage names; the
 * buttons there change currentPage in turn. PauseGame and ResumeGame change time scale, audio and
 * currentPage together. Start has to run before the others, as it creates the window callback and
 * the graph samples and records the screen size.
 */
#include "Scripts/Racing/UI/RacePauseOverlay.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/GL.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayout.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Mesh.h"
#include "Scripts/EngineApi/MeshFilter.h"
#include "Scripts/EngineApi/QualitySettings.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/SystemInfo.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Input/TouchControl.h"
#include "Scripts/Racing/Input/TouchControlSet.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

using namespace OrvaneEngine;

namespace Racing {

namespace {

constexpr float kPageButtonWidth = 200.0f;
constexpr float kPageButtonHeight = 50.0f;
constexpr float kTabRowWidth = 800.0f;
// Equal to kStatisticsWidth, so the area ends at the screen's right edge: on a screen 1280 wide it
// spans 1180 to 1280.
constexpr float kStatisticsFromRight = 100.0f;
constexpr float kStatisticsY = 10.0f;
constexpr float kStatisticsWidth = 100.0f;
constexpr float kStatisticsHeight = 200.0f;
constexpr float kBackButtonX = 20.0f;
// Equal to kPageButtonHeight, which the back button uses as its height, so the button rests on the
// screen's bottom edge.
constexpr float kBackButtonFromBottom = 50.0f;
constexpr float kBackButtonWidth = 100.0f;
constexpr float kNoticeFromRight = 100.0f;
constexpr float kNoticeFromBottom = 20.0f;
constexpr float kNoticeWidth = 90.0f;
constexpr float kNoticeHeight = 20.0f;
// At or above this frame rate the graph repeats its last sample.
constexpr float kGraphFpsLimit = 1000.0f;

constexpr const char* kCreditTexts[] = {"Orvane racing", "", "", "Thanks for playing"};
// The order must match the case numbers in DrawOptionsPage, which receives the chosen name's
// index.
constexpr const char* kTabNames[] = {"Audio", "Graphics", "Statistics", "Device"};
// The order must match the switches array in DrawStatisticsTab, which pairs captions with flags by
// index.
constexpr const char* kStatisticToggles[] = {"FPS", "Triangles", "Vertices", "FPS graph"};
constexpr const char* kVersionCaption = "Engine version: ";
constexpr const char* kShadowsCaption = "Shadows: ";
constexpr const char* kImageEffectsCaption = "Image effects: ";
constexpr const char* kRenderTexturesCaption = "Render textures: ";

Array<ScriptString*>* Texts(const char* const* texts, size_t count)
{
    auto* array = Array<ScriptString*>::New(static_cast<uintptr_t>(count));
    for (size_t i = 0; i < count; ++i)
        (*array)[i] = Text(texts[i]);
    return array;
}

GUIAutoLayout::Options* Size(float width, float height)
{
    auto* options = GUIAutoLayout::Options::New(2);
    (*options)[0] = GUIAutoLayout::FixedWidth(width);
    (*options)[1] = GUIAutoLayout::FixedHeight(height);
    return options;
}

void Label(const std::string& text) { GUIAutoLayout::DrawLabel(Text(text)); }

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// Whether the manager's control at the index is there and pressed; an index
// past its list raises "System"."IndexOutOfRangeException".
bool TouchControlPressed(TouchControlSet* set, int32_t index)
{
    TouchControlSet::ControlList* controls = set->get_controls();
    if (controls == nullptr || index >= controls->get_Count())
        RaiseScriptError("IndexOutOfRangeException", "Index was out of range");
    // An entry that is not alive counts as not pressed; only a list that is missing or too short
    // raises.
    auto* control = ScriptCasts::StrictCast<TouchControl>((*controls)[index]);
    return Alive(control) && control->Pressed();
}

}  // namespace

// Fills the text and array fields with defaults. creditIcons starts as an empty array, not null,
// because DrawCreditsPage raises on null but simply draws no icons for an empty one.
RacePauseOverlay::RacePauseOverlay()
    : webAddress(Text(kHomeAddress)),
      creditLines(Texts(kCreditTexts, std::size(kCreditTexts))),
      creditIcons(Array<Texture*>::New(0)),
      optionsTabNames(Texts(kTabNames, std::size(kTabNames)))
{
}

// ---- Operations ----

void RacePauseOverlay::PauseGame()
{
    // Read before the scale is zeroed, so that ResumeGame can bring back a rate other than 1. A
    // second call while already paused would save 0 and resuming would leave time stopped;
    // HandlePausePress therefore pauses only from its default case.
    savedTimeScale = Time::get_timeScale();
    Time::set_timeScale(0.0f);
    AudioListener::set_pause(true);
    currentPage = MainPage;
}

void RacePauseOverlay::ResumeGame()
{
    Time::set_timeScale(savedTimeScale);
    AudioListener::set_pause(false);
    currentPage = Closed;
    if (IsBeginning() && Alive(startObject))
        startObject->SetActive(true);
}

// The bound itself is outside: with a duration of 0.1, a time of 0.05 is still the beginning and
// 0.1 is not. The answer selects the main page's first caption, whether startObject is activated
// and whether a pause press may close the menu.
bool RacePauseOverlay::IsBeginning() { return Time::get_time() < beginningDuration; }

// Judged by the time scale and not by currentPage, so a zero scale set elsewhere counts as paused
// too; the window then opens with no page in it while currentPage is Closed.
bool RacePauseOverlay::IsPaused() { return Time::get_timeScale() == 0.0f; }

bool RacePauseOverlay::IsBrowser() { return Application::get_isWebPlayer(); }

void RacePauseOverlay::HandlePausePress()
{
    switch (currentPage) {
    case MainPage:
        // At the beginning a press is ignored here, so the main page stays up until one of its
        // buttons is used.
        if (!IsBeginning())
            ResumeGame();
        break;
    // A press on a subpage goes back one step and leaves the game paused; a second press is needed
    // to resume.
    case OptionsPage:
    case CreditsPage:
        currentPage = MainPage;
        break;
    default:
        PauseGame();
        break;
    }
}

Color RacePauseOverlay::FpsColor(float framesPerSecond) const
{
    // Blends linearly between the two tints. With limits 20 and 30, a rate of 25 gives t = 0.5,
    // halfway between them; rates under 20 or over 30 are clamped to the pure tints. Equal limits
    // would divide by zero, so the tint then jumps from low to high at highFps.
    const float span = static_cast<float>(highFps - lowFps);
    float t = span != 0.0f ? (framesPerSecond - static_cast<float>(lowFps)) / span
                           : (framesPerSecond >= static_cast<float>(highFps) ? 1.0f : 0.0f);
    t = std::clamp(t, 0.0f, 1.0f);
    return Color(lowFpsColor.r + (highFpsColor.r - lowFpsColor.r) * t,
                 lowFpsColor.g + (highFpsColor.g - lowFpsColor.g) * t,
                 lowFpsColor.b + (highFpsColor.b - lowFpsColor.b) * t,
                 lowFpsColor.a + (highFpsColor.a - lowFpsColor.a) * t);
}

void RacePauseOverlay::ScrollGraph()
{
    // The code below takes the address of the first element and writes the last one, so it needs
    // at least one sample.
    if (fpsSamples == nullptr || fpsSamples->Count() == 0)
        return;
    const int32_t count = fpsSamples->Count();
    float* samples = &(*fpsSamples)[0];
    // The ranges overlap, which std::copy allows here because the destination starts before the
    // source. Samples 10, 20, 30 with a rate of 60 become 20, 30, 60; with a rate at the limit the
    // last slot keeps its old value, giving 20, 30, 30.
    std::copy(samples + 1, samples + count, samples);
    if (fps < kGraphFpsLimit)
        samples[count - 1] = fps;
}

void RacePauseOverlay::CountMeshes()
{
    // The totals are rebuilt from zero on each call. A mesh shared by several active filters adds
    // its numbers once for each of them.
    triangleCount = 0;
    vertexCount = 0;
    // Each filter once, those of active objects only: the same filters as
    // the active parts of the roots' subtrees hold, found in one search.
    Array<MeshFilter*>* filters = Object::FindObjectsOfType<MeshFilter>();
    for (int32_t i = 0; i < filters->Count(); ++i) {
        MeshFilter* filter = (*filters)[i];
        if (!filter->get_gameObject()->get_activeInHierarchy())
            continue;
        Mesh* mesh = filter->get_sharedMesh();
        if (!Alive(mesh))
            continue;
        Array<int32_t>* triangles = mesh->get_triangles();
        // Three indices make one triangle, so an array of 36 indices adds 12.
        triangleCount += triangles != nullptr ? triangles->Count() / 3 : 0;
        vertexCount += mesh->get_vertexCount();
    }
}

ScriptString* RacePauseOverlay::QualityLevelName(int32_t level)
{
    // Levels count from 1 while the table counts from 0: level 1 reads element 0, "Fastest", and
    // level 6 reads element 5. Levels such as 0 or 7 would index outside the table.
    if (level < 1 || level > static_cast<int32_t>(std::size(kQualityNames)))
        return Text("");
    return Text(kQualityNames[level - 1]);
}

// ---- Engine messages ----

void RacePauseOverlay::Start()
{
    // Without this object touchDrive stays null, and PausePressed then relies on the key alone.
    if (Alive(touchDriveObject))
        touchDrive = reinterpret_cast<TouchControlSet*>(
            touchDriveObject->GetComponent(ScriptCasts::TypeOf<TouchControlSet>()));
    // The pause window keeps this size for good, while page and statistics layout ask for the
    // current screen size on each draw.
    startScreenWidth = Screen::get_width();
    startScreenHeight = Screen::get_height();
    // One sample for each pixel column. The lower bound of 0 matters because a negative width cast
    // to an unsigned type would ask for an enormous array.
    fpsSamples = Array<float>::New(static_cast<uintptr_t>(std::max(startScreenWidth, 0)));
    Time::set_timeScale(1.0f);
    // Looked up by name and parameter count, so renaming DrawWindowContents or changing its
    // parameters means changing this string, the count and the METHOD entry at the end as well.
    windowFunction = GUI::WindowFunction::New(
        this, ScriptClassOf<RacePauseOverlay*>()->FindMethod("DrawWindowContents", 1, kSearchInstanceOnly));
}

bool RacePauseOverlay::PausePressed()
{
    bool pressed = false;
    if (Alive(reinterpret_cast<Object*>(touchDrive)))
        pressed = TouchControlPressed(touchDrive, kPauseControlIndex);
    return Input::GetKeyDown(Text(kPauseKey)) || pressed;
}

void RacePauseOverlay::Update()
{
    windowRect = Rect(0.0f, 0.0f, static_cast<float>(startScreenWidth), static_cast<float>(startScreenHeight));
    // The rate is measured only while the counter or the graph is on; otherwise fps keeps its last
    // value.
    if (showFps || showFpsGraph) {
        const float frameTime = Time::get_smoothDeltaTime();
        // A zero frame time would divide by zero, and while paused the last running rate is kept.
        // A smoothed frame time of 0.02 seconds gives 50.
        if (frameTime != 0.0f && Time::get_timeScale() != 0.0f)
            fps = 1.0f / frameTime;
    }
    if (PausePressed())
        HandlePausePress();
}

void RacePauseOverlay::OnPostRender()
{
    // Returning here also skips ScrollGraph, so a hidden graph keeps its old samples and shows
    // them again when switched back on.
    if (!showFpsGraph || !Alive(graphMaterial))
        return;
    GL::PushMatrix();
    // With a pixel matrix the vertex units are pixels, so sample x sits in column x and a rate of
    // 60 is drawn at height 60.
    GL::LoadPixelMatrix();
    const int32_t passes = graphMaterial->get_passCount();
    const int32_t columns = fpsSamples != nullptr ? fpsSamples->Count() : 0;
    for (int32_t pass = 0; pass < passes; ++pass) {
        graphMaterial->SetPass(pass);
        // LINES joins vertices in pairs, so the graph is made of separate segments: sample 0 to 1,
        // 2 to 3 and so on.
        GL::Begin(GL::LINES);
        for (int32_t x = 0; x < columns; ++x)
            GL::Vertex3(static_cast<float>(x), (*fpsSamples)[x], graphZ);
        GL::End();
    }
    GL::PopMatrix();
    // Kept outside the pass loop, so that a material with several passes draws the same samples in
    // each and the graph moves one column per render.
    ScrollGraph();
}

void RacePauseOverlay::OnApplicationPause(bool)
{
    // Runs the same for either value of the argument: if the game is stopped, the listener is put
    // back to paused.
    if (IsPaused())
        AudioListener::set_pause(true);
}

void RacePauseOverlay::OnGUI()
{
    if (Alive(guiSkin))
        GUI::set_skin(guiSkin);
    // Drawn before the pause test below, so the statistics show both in play and behind the menu.
    DrawStatistics();
    const float width = static_cast<float>(Screen::get_width());
    const float height = static_cast<float>(Screen::get_height());
    // A search from the end limited to position 0 can match only at the very start, so this tests
    // for a prefix: the notice appears in a browser when the page address does not begin with the
    // home address.
    if (IsBrowser() && Utf8(Application::get_absoluteURL()).rfind(kHomeAddress, 0) != 0)
        GUI::DrawLabel(Rect(width - kNoticeFromRight, height - kNoticeFromBottom, kNoticeWidth, kNoticeHeight),
                       Text(kNotice));
    if (!IsPaused())
        return;
    GUIStyle* style = GUI::get_skin()->LookUpStyle(Text(kWindowStyle));
    if (style == nullptr)
        style = GUI::get_skin()->get_window();
    // windowFunction leads back into DrawWindowContents, which is where the page's buttons are
    // handled.
    GUI::DrawWindow(kWindowId, windowRect, windowFunction, Text(""), style);
    GUI::BringWindowToFront(kWindowId);
}

void RacePauseOverlay::DrawStatistics()
{
    // The GUI colour is shared by whatever is drawn next, so it is put back at the end; otherwise
    // the frame-rate tint or statColor would spread to later controls.
    const Color previous = GUI::get_color();
    const float width = static_cast<float>(Screen::get_width());
    GUIAutoLayout::OpenArea(Rect(width - kStatisticsFromRight, kStatisticsY, kStatisticsWidth, kStatisticsHeight));
    if (showFps) {
        GUI::set_color(FpsColor(fps));
        char text[32];
        // A rate of 59.94 prints as "59.9 FPS". The size bound cuts off an extremely large rate
        // instead of writing past the buffer.
        std::snprintf(text, sizeof text, kFpsFormat, static_cast<double>(fps));
        Label(text);
    }
    // The scene search in CountMeshes runs on each GUI call while either counter is on, and one
    // count serves both labels.
    if (showTriangles || showVertices) {
        CountMeshes();
        GUI::set_color(statColor);
        if (showTriangles)
            Label(std::to_string(triangleCount) + kTrianglesSuffix);
        if (showVertices)
            Label(std::to_string(vertexCount) + kVerticesSuffix);
    }
    GUI::CloseGroup();
    GUI::set_color(previous);
}

void RacePauseOverlay::DrawWindowContents(int32_t)
{
    GUI::set_color(statColor);
    switch (currentPage) {
    case MainPage: DrawMainPage(); break;
    case OptionsPage: DrawOptionsPage(); break;
    case CreditsPage: DrawCreditsPage(); break;
    default: break;
    }
    GUI::BringWindowToFront(kWindowId);
}

GUIStyle* RacePauseOverlay::PageButtonStyle()
{
    GUIStyle* style = GUI::get_skin()->LookUpStyle(Text(kPageButtonStyle));
    return style != nullptr ? style : GUI::get_skin()->get_button();
}

// Centres an area on the current screen: 200 by 250 on 1280 by 720 starts at (540, 235). The area
// stays open until EndPage closes it, so the two must be called in pairs.
void RacePauseOverlay::BeginPage(int32_t width, int32_t height)
{
    const int32_t x = (Screen::get_width() - width) / 2;
    const int32_t y = (Screen::get_height() - height) / 2;
    GUIAutoLayout::OpenArea(Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                 static_cast<float>(height)));
}

void RacePauseOverlay::EndPage()
{
    // The area is closed first so that the back button is placed from the window's corner, not
    // from the page's.
    GUI::CloseGroup();
    if (currentPage == MainPage)
        return;
    const Rect back(kBackButtonX, static_cast<float>(Screen::get_height()) - kBackButtonFromBottom,
                    kBackButtonWidth, kPageButtonHeight);
    if (GUI::DrawButton(back, Text(kBackCaption)))
        currentPage = MainPage;
}

void RacePauseOverlay::DrawMainPage()
{
    BeginPage(200, 250);
    GUIStyle* style = PageButtonStyle();
    GUIAutoLayout::Options* size = Size(kPageButtonWidth, kPageButtonHeight);
    // Read once, so the first button's caption and the browser-only button agree within one draw.
    const bool beginning = IsBeginning();
    if (GUIAutoLayout::DrawButton(Text(beginning ? kStartCaption : kContinueCaption), style, size))
        ResumeGame();
    if (GUIAutoLayout::DrawButton(Text(kLeaveCaption), style, size)) {
        // Time and audio are set running again before level 0 is loaded.
        ResumeGame();
        Application::LoadLevelImmediate(0);
    }
    if (GUIAutoLayout::DrawButton(Text(kRestartCaption), style, size))
        Application::LoadLevelImmediate(Application::get_loadedLevel());
    if (GUIAutoLayout::DrawButton(Text(kOptionsCaption), style, size))
        currentPage = OptionsPage;
    if (GUIAutoLayout::DrawButton(Text(kCreditsCaption), style, size))
        currentPage = CreditsPage;
    if (IsBrowser() && !beginning && GUIAutoLayout::DrawButton(Text(kRestartCaption), style, size))
        Application::OpenURL(webAddress);
    EndPage();
}

void RacePauseOverlay::DrawOptionsPage()
{
    BeginPage(800, 300);
    // The row takes the current index and returns the chosen one. It is kept in a field, so the
    // same tab is open when the player returns to the options.
    optionsTab = GUIAutoLayout::DrawButtonRow(optionsTab, optionsTabNames, PageButtonStyle(),
                                              Size(kTabRowWidth, kPageButtonHeight));
    switch (optionsTab) {
    case 0: DrawAudioTab(); break;
    case 1: DrawGraphicsTab(); break;
    case 2: DrawStatisticsTab(); break;
    case 3: DrawDeviceTab(); break;
    default: break;
    }
    EndPage();
}

void RacePauseOverlay::DrawAudioTab()
{
    Label(kVolumeCaption);
    // The listener holds the only copy of the volume: the slider starts from its value and the
    // result is written straight back, within 0 to 1.
    AudioListener::set_volume(GUIAutoLayout::DrawHorizontalSlider(AudioListener::get_volume(), 0.0f, 1.0f));
}

void RacePauseOverlay::DrawGraphicsTab()
{
    GUIAutoLayout::DrawLabel(QualityLevelName(QualitySettings::GetQualityLevel()));
    GUIAutoLayout::OpenRow(nullptr);
    GUIAutoLayout::Options* size = Size(kPageButtonWidth, kPageButtonHeight);
    if (GUIAutoLayout::DrawButton(Text(kLowerQualityCaption), size))
        QualitySettings::DecreaseLevel(false);
    if (GUIAutoLayout::DrawButton(Text(kHigherQualityCaption), size))
        QualitySettings::IncreaseLevel(false);
    GUIAutoLayout::CloseRow();
}

void RacePauseOverlay::DrawStatisticsTab()
{
    GUIAutoLayout::OpenRow(nullptr);
    // Pointers to the fields let one loop read and write the flags themselves. A fifth entry here
    // needs a fifth caption in kStatisticToggles, since the loop runs to the length of this array.
    bool* switches[] = {&showFps, &showTriangles, &showVertices, &showFpsGraph};
    for (size_t i = 0; i < std::size(switches); ++i)
        *switches[i] = GUIAutoLayout::DrawToggle(*switches[i], Text(kStatisticToggles[i]));
    GUIAutoLayout::CloseRow();
}

void RacePauseOverlay::DrawDeviceTab()
{
    Label(kVersionCaption + Utf8(Application::get_orvaneVersion()));
    Label(Utf8(SystemInfo::get_graphicsDeviceName()) + ", " + std::to_string(SystemInfo::get_graphicsMemorySize()) +
          " MB, " + Utf8(SystemInfo::get_graphicsDeviceVersion()) + ", " +
          Utf8(SystemInfo::get_graphicsDeviceVendor()));
    Label(kShadowsCaption + YesNo(SystemInfo::get_supportsShadows()));
    Label(kImageEffectsCaption + YesNo(SystemInfo::get_supportsImageEffects()));
    Label(kRenderTexturesCaption + YesNo(SystemInfo::get_supportsRenderTextures()));
}

void RacePauseOverlay::DrawCreditsPage()
{
    BeginPage(300, 300);
    // Both arrays are checked before the first label, so a missing icon array raises before any
    // credit line is drawn.
    if (creditLines == nullptr || creditIcons == nullptr)
        RaiseScriptError("NullReferenceException", "RacePauseOverlay: no credit lines or icons");
    for (int32_t i = 0; i < creditLines->Count(); ++i)
        GUIAutoLayout::DrawLabel((*creditLines)[i]);
    for (int32_t i = 0; i < creditIcons->Count(); ++i)
        GUIAutoLayout::DrawLabel((*creditIcons)[i]);
    EndPage();
}

}  // namespace Racing

// DrawWindowContents must stay listed although Start is its only user by name, because FindMethod
// looks it up through reflection. The fields marked NonSerializedAttribute hold running state, not
// settings.
ORVANE_SCRIPT_CLASS(Racing::RacePauseOverlay, OrvaneEngine::ScriptBehaviour, FIELD(touchDriveObject),
                    FIELD(guiSkin), FIELD(graphZ), FIELD(beginningDuration), FIELD(graphMaterial), FIELD(showFps),
                    FIELD(showTriangles), FIELD(showVertices), FIELD(showFpsGraph), FIELD(lowFpsColor),
                    FIELD(highFpsColor), FIELD(lowFps), FIELD(highFps), FIELD(startObject), FIELD(webAddress),
                    FIELD(statColor), FIELD(creditLines), FIELD(creditIcons), FIELD(optionsTabNames),
                    FIELD(touchDrive, System::NonSerializedAttribute),
                    FIELD(currentPage, System::NonSerializedAttribute),
                    FIELD(savedTimeScale, System::NonSerializedAttribute),
                    FIELD(fps, System::NonSerializedAttribute), FIELD(fpsSamples, System::NonSerializedAttribute),
                    FIELD(optionsTab, System::NonSerializedAttribute),
                    FIELD(triangleCount, System::NonSerializedAttribute),
                    FIELD(vertexCount, System::NonSerializedAttribute),
                    FIELD(windowRect, System::NonSerializedAttribute),
                    FIELD(startScreenWidth, System::NonSerializedAttribute),
                    FIELD(startScreenHeight, System::NonSerializedAttribute),
                    FIELD(windowFunction, System::NonSerializedAttribute), METHOD(Start), METHOD(Update),
                    METHOD(OnPostRender), METHOD(OnGUI), METHOD(OnApplicationPause), METHOD(DrawWindowContents));

#pragma once

// The call-sequence side of the effect tests: recording wrappers over the
// script-callable rows the effects reach (temporaries, blits, material
// setters, immediate mode, the camera's depth mode). Each records one line
// and forwards to the engine's row on the recording device. Textures are
// named by the test ("src", "dst"); a temporary by its size ("tmp 255x191").

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Scripts/Effects/EffectProperties.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace EffectCalls {

namespace OE = OrvaneEngine;

// Text beyond 255 characters is cut off, since vsnprintf stops at the buffer's end. The result is
// a std::string copy, so the local buffer may go out of scope.
inline std::string Format(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A function-local static in an inline function, so the support header and the tests share one
// log. SetUp empties it, and tests clear it again to drop what their own preparation logged.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// The keys are plain addresses that keep nothing alive, and destroying an object does not remove
// its entry.
inline std::map<ScriptObject*, std::string>& Names()
{
    static std::map<ScriptObject*, std::string> names;
    return names;
}

// A null object is logged as "null" and one without an entry as "?". Tests rely on both: rendering
// to no destination logs "null", and a texture that an effect made for itself shows as "?" until
// the test names it.
inline std::string NameOf(ScriptObject* object)
{
    if (object == nullptr)
        return "null";
    auto found = Names().find(object);
    return found == Names().end() ? "?" : found->second;
}

// The property name behind an id (the effects' names only).
inline std::string PropertyName(int32_t id)
{
    // Ids are not turned back into text by the engine here; each known name is resolved to its id
    // until one matches. "_Color" is spelled out because it is not among the EffectProperties
    // constants used here.
    for (const char* name : {Effects::EffectProperties::kMainTex, Effects::EffectProperties::kRampTex,
                             Effects::EffectProperties::kRampOffset, Effects::EffectProperties::kIntensity,
                             Effects::EffectProperties::kBlurOffsets, Effects::EffectProperties::kRotationMatrix,
                             Effects::EffectProperties::kCenterRadius, Effects::EffectProperties::kAngle,
                             Effects::EffectProperties::kCurrentTex, Effects::EffectProperties::kAdaptParams,
                             Effects::EffectProperties::kRangeTex, Effects::EffectProperties::kGrainTex,
                             Effects::EffectProperties::kScratchTex, Effects::EffectProperties::kGrainOffsetScale,
                             Effects::EffectProperties::kScratchOffsetScale, Effects::EffectProperties::kNoiseTex,
                             Effects::EffectProperties::kNoiseScale, Effects::EffectProperties::kFarCorner,
                             Effects::EffectProperties::kParams, Effects::EffectProperties::kOcclusionTex,
                             Effects::EffectProperties::kProjInfo, Effects::EffectProperties::kMidGrey,
                             Effects::EffectProperties::kNoiseAmount, Effects::EffectProperties::kAxis,
                             Effects::EffectProperties::kChannelIntensities, Effects::EffectProperties::kNoiseTiling,
                             "_Color"})
        if (Effects::EffectProperties::Id(name) == id)
            return name;
    // An id outside the list is logged as its decimal number, so a new property shows up in a log
    // line as digits until its name is added above.
    return std::to_string(id);
}

// Row is a template argument, so each pair of row and signature gets its own static members. Two
// rows with the same signature therefore do not share an original or a formatter.
template <const char* Row, class Sig>
struct Wrap;
// Splits the function type into result and parameters, so that Call has exactly the signature
// under which the row is called.
template <const char* Row, class R, class... A>
struct Wrap<Row, R(A...)> {
    using Function = R (*)(A...);
    // The function the row had before the first Install. It is kept for the whole program, across
    // fixtures.
    static inline Function original = nullptr;
    // Null means that calls are forwarded without a log line.
    static inline std::string (*format)(A...) = nullptr;
    // The line is written before the call is forwarded, so it stands ahead of lines that the
    // original itself may cause through other wrapped rows.
    static R Call(A... args)
    {
        if (format != nullptr)
            Log().push_back(format(args...));
        return original(args...);
    }
    // Must run before the first Call, which would otherwise jump through a null original.
    static void Install(std::string (*formatter)(A...))
    {
        // Looked up once only. SetUp installs again for each test, and by then the row may already
        // lead to Call; taking that as the original would make Call call itself without end.
        if (original == nullptr)
            original = reinterpret_cast<Function>(ResolveScriptCallable(Row));
        format = formatter;
        // The cast drops the type, so the compiler cannot notice a Sig that differs from the row's
        // real signature. The two have to be kept equal by hand.
        RegisterScriptCallable(Row, reinterpret_cast<ScriptCallableFunction>(&Call));
    }
};

// These are arrays with linkage, not string literals, because a literal cannot be a template
// argument. The text has to match the registered row name to the letter.
inline constexpr char kGetTemporary[] = "OrvaneEngine.RenderTexture::GetTemporary";
inline constexpr char kRelease[] = "OrvaneEngine.RenderTexture::ReleaseTemporary";
inline constexpr char kSetActive[] = "OrvaneEngine.RenderTexture::set_active";
inline constexpr char kBlit[] = "OrvaneEngine.Graphics::Blit";
inline constexpr char kBlitMaterial[] = "OrvaneEngine.Graphics::Internal_BlitMaterial";
inline constexpr char kBlitMultiTap[] = "OrvaneEngine.Graphics::Internal_BlitMultiTap";
inline constexpr char kSetFloat[] = "OrvaneEngine.Material::SetFloat";
inline constexpr char kSetColor[] = "OrvaneEngine.Material::INTERNAL_CALL_SetColor";
inline constexpr char kSetTexture[] = "OrvaneEngine.Material::SetTexture";
inline constexpr char kSetPass[] = "OrvaneEngine.Material::SetPass";
inline constexpr char kBegin[] = "OrvaneEngine.GL::Begin";
inline constexpr char kEnd[] = "OrvaneEngine.GL::End";
inline constexpr char kVertex3[] = "OrvaneEngine.GL::Vertex3";
inline constexpr char kTexCoord2[] = "OrvaneEngine.GL::TexCoord2";
inline constexpr char kPush[] = "OrvaneEngine.GL::PushMatrix";
inline constexpr char kPop[] = "OrvaneEngine.GL::PopMatrix";
inline constexpr char kOrtho[] = "OrvaneEngine.GL::LoadOrtho";
inline constexpr char kAnisoLevel[] = "OrvaneEngine.Texture::set_anisoLevel";
inline constexpr char kDepthMode[] = "OrvaneEngine.Camera::set_depthTextureMode";

inline constexpr char kDeltaTime[] = "OrvaneEngine.Time::get_deltaTime";
inline constexpr char kScreenWidth[] = "OrvaneEngine.Screen::get_width";
inline constexpr char kScreenHeight[] = "OrvaneEngine.Screen::get_height";
inline constexpr char kTexelSize[] = "OrvaneEngine.Texture::Internal_GetTexelSize";

// What the tests set in place of the clock, the screen and the storage of
// render textures.
struct StandIns {
    // SetUp assigns a fresh StandIns, so a test may change these fields without restoring them.
    float deltaTime = 1.0f / 30.0f;
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    // Textures reported as stored upside down (negative texel height).
    std::vector<ScriptObject*> flipped;
};
inline StandIns& Stand()
{
    static StandIns standIns;
    return standIns;
}

inline float StandInDeltaTime() { return Stand().deltaTime; }
inline int32_t StandInScreenWidth() { return Stand().screenWidth; }
inline int32_t StandInScreenHeight() { return Stand().screenHeight; }

using TexelSizeSig = void(OE::Texture*, OE::Vector2*);
inline void StandInTexelSize(OE::Texture* texture, OE::Vector2* size);

using GetTemporarySig = OE::RenderTexture*(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

// The pool's temporaries get their size as name.
inline OE::RenderTexture* RecordedGetTemporary(int32_t width, int32_t height, int32_t depth, int32_t format,
                                               int32_t readWrite, int32_t antiAliasing)
{
    // The log line leaves out depth, format, read-write mode and antialiasing, so tests cannot
    // tell temporaries apart by those.
    Log().push_back(Format("GetTemporary %dx%d", width, height));
    OE::RenderTexture* texture =
        Wrap<kGetTemporary, GetTemporarySig>::original(width, height, depth, format, readWrite, antiAliasing);
    // Written at each hand-out, so a texture that the pool gives out again takes the name of the
    // new request. Two temporaries of one size share a name and look the same in the log.
    Names()[texture] = Format("tmp %dx%d", width, height);
    return texture;
}

inline void StandInTexelSize(OE::Texture* texture, OE::Vector2* size)
{
    // The original has to fill in the size first, as the loop only turns the sign of its y. A
    // texture listed twice in flipped would be turned back to positive.
    Wrap<kTexelSize, TexelSizeSig>::original(texture, size);
    for (ScriptObject* flipped : Stand().flipped)
        if (flipped == texture)
            size->y = -size->y;
}

// Installs the wrappers (before the effects first resolve the rows).
inline void InstallRecorders()
{
    using Texture = OE::Texture;
    using RT = OE::RenderTexture;
    using Mat = OE::Material;
    // Installing Wrap first serves to store the original. The next line then puts the recorder
    // over Wrap's Call; in the reverse order Call would win, and temporaries would be neither
    // logged nor named.
    Wrap<kGetTemporary, GetTemporarySig>::Install(nullptr);
    RegisterScriptCallable(kGetTemporary, reinterpret_cast<ScriptCallableFunction>(&RecordedGetTemporary));
    Wrap<kTexelSize, TexelSizeSig>::Install(nullptr);
    RegisterScriptCallable(kTexelSize, reinterpret_cast<ScriptCallableFunction>(&StandInTexelSize));
    // These three never forward, so no original is kept for them.
    RegisterScriptCallable(kDeltaTime, reinterpret_cast<ScriptCallableFunction>(&StandInDeltaTime));
    RegisterScriptCallable(kScreenWidth, reinterpret_cast<ScriptCallableFunction>(&StandInScreenWidth));
    RegisterScriptCallable(kScreenHeight, reinterpret_cast<ScriptCallableFunction>(&StandInScreenHeight));
    // Lambdas without captures convert to the plain function pointer that Install takes. Their
    // result type has to be std::string exactly, as a function pointer does not convert its
    // result.
    Wrap<kRelease, void(RT*)>::Install([](RT* t) { return "Release " + NameOf(t); });
    Wrap<kSetActive, void(RT*)>::Install([](RT* t) { return "SetActive " + NameOf(t); });
    Wrap<kBlit, void(Texture*, RT*)>::Install([](Texture* s, RT* d) { return "Blit " + NameOf(s) + " " + NameOf(d); });
    // The material is left out of the line. A pass of -1 is logged as it is, and tests expect it
    // for a blit that names no pass.
    Wrap<kBlitMaterial, void(Texture*, RT*, Mat*, int32_t, int32_t)>::Install(
        [](Texture* s, RT* d, Mat*, int32_t pass, int32_t) {
            return Format("BlitMaterial %s %s %d", NameOf(s).c_str(), NameOf(d).c_str(), pass);
        });
    Wrap<kBlitMultiTap, void(Texture*, RT*, Mat*, Array<OE::Vector2>*)>::Install(
        [](Texture* s, RT* d, Mat*, Array<OE::Vector2>* offsets) {
            // Built up piece by piece, so that the 255-character limit of Format applies to one
            // offset and not to the whole list.
            std::string line = "BlitMultiTap " + NameOf(s) + " " + NameOf(d);
            for (int32_t i = 0; i < offsets->Count(); ++i)
                line += Format(" (%g, %g)", (*offsets)[i].x, (*offsets)[i].y);
            return line;
        });
    // Eight significant digits show the rounding of a float: 0.4f is logged as 0.40000001, and the
    // expected strings in the tests are written that way.
    Wrap<kSetFloat, void(Mat*, int32_t, float)>::Install(
        [](Mat*, int32_t id, float value) { return Format("SetFloat %s %.8g", PropertyName(id).c_str(), value); });
    Wrap<kSetColor, void(Mat*, int32_t, OE::Color*)>::Install([](Mat*, int32_t id, OE::Color* c) {
        return Format("SetColor %s (%.8g, %.8g, %.8g, %.8g)", PropertyName(id).c_str(), c->r, c->g, c->b, c->a);
    });
    Wrap<kSetTexture, void(Mat*, int32_t, Texture*)>::Install(
        [](Mat*, int32_t id, Texture* t) { return "SetTexture " + PropertyName(id) + " " + NameOf(t); });
    // The wrapper hands the original's int32_t result back to the effect; only the pass goes into
    // the log.
    Wrap<kSetPass, int32_t(Mat*, int32_t)>::Install([](Mat*, int32_t pass) { return Format("SetPass %d", pass); });
    Wrap<kBegin, void(int32_t)>::Install([](int32_t mode) { return Format("Begin %d", mode); });
    // The explicit std::string is needed, since a lambda returning a literal would have the wrong
    // result type for the formatter pointer.
    Wrap<kEnd, void()>::Install([] { return std::string("End"); });
    // Plain %g keeps six significant digits, so a coordinate of 64 / 768 is logged as 0.0833333.
    Wrap<kVertex3, void(float, float, float)>::Install(
        [](float x, float y, float z) { return Format("Vertex3 %g %g %g", x, y, z); });
    Wrap<kTexCoord2, void(float, float)>::Install(
        [](float u, float v) { return Format("TexCoord2 %g %g", u, v); });
    Wrap<kPush, void()>::Install([] { return std::string("PushMatrix"); });
    Wrap<kPop, void()>::Install([] { return std::string("PopMatrix"); });
    Wrap<kOrtho, void()>::Install([] { return std::string("LoadOrtho"); });
    Wrap<kAnisoLevel, void(Texture*, int32_t)>::Install(
        [](Texture* t, int32_t level) { return Format("anisoLevel %s %d", NameOf(t).c_str(), level); });
    Wrap<kDepthMode, void(OE::Camera*, int32_t)>::Install(
        [](OE::Camera*, int32_t mode) { return Format("depthTextureMode %d", mode); });
}

// The lines of the log that start with the prefix.
inline std::vector<std::string> LinesStarting(const std::string& prefix)
{
    // Copies the matching lines in call order. The prefix "Blit" also takes in BlitMaterial and
    // BlitMultiTap, so a result of one "Blit src dst" shows that no material blit happened either.
    // End the prefix with a space to match a whole word.
    std::vector<std::string> lines;
    for (const std::string& line : Log())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// The script bindings with the game's scripts on the recording device, whose
// capabilities allow image effects, render textures of every format and
// shader level 30; recorders in place and a camera object ready.
class EffectCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capabilities are one shared object that tests change freely, so they start from
        // defaults here instead of from what the last test left.
        caps = GraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextures = 1;
        caps.shaderLevel = 30;
        caps.maxTextureSize = 4096;
        caps.maxRenderTextureSize = 4096;
        for (bool& format : caps.supportsRenderTextureFormat)
            format = true;
        StartScriptBindings(true);
        Tintscript::InitShaderGlobals();
        CreateTempRenderTexturePool();
        // Plain copies go through the engine's copy shader.
        auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
        auto* copy = CreateSceneObject<Shader>(ClassIDs::Shader);
        copy->SetScriptText(BlitCopyShaderText().c_str());
        mapper->AddShader(copy, "Hidden/BlitCopy");
        // Comes after the bindings are started and before any effect is added, so that effects
        // find the recorders when they look up their rows.
        InstallRecorders();
        // Cleared before the test makes objects of its own, so that a new object at an old address
        // does not inherit a name from an earlier test.
        Stand() = StandIns();
        Log().clear();
        Names().clear();
        // The name matters: tests look for console messages that contain "Missing shader in Eye
        // (".
        cameraObject = OE::GameObject::New(ScriptString::NewUtf8("Eye"));
        camera = static_cast<OE::Camera*>(cameraObject->AddComponent(TypeOf<OE::Camera>()));
    }

    void TearDown() override
    {
        // The textures are destroyed while the pool is still the current one.
        CurrentTempRenderTexturePool()->DestroyAll();
        DestroyTempRenderTexturePool();
    }

    // A compiled shader with `passes` empty passes; unsupported when 0.
    static OE::Shader* MakeShader(int passes, const char* name = "Effect")
    {
        // With two passes the text is: Shader "Effect" { SubShader { Pass { } Pass { } } }.
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        std::string text = std::string("Shader \"") + name + "\" { SubShader { ";
        for (int i = 0; i < passes; ++i)
            text += "Pass { } ";
        // With no passes asked for, the SubShader gets a pass whose cull mode does not exist, and
        // Fallback Off keeps another shader from stepping in. Both are needed for the result to
        // count as unsupported.
        text += passes == 0 ? "Pass { Cull Sideways } } Fallback Off }" : "} }";
        {
            // Lives just for the parse, so that complaints about the broken pass do not end up in
            // a capture of the test.
            ConsoleCapture quiet;
            shader->SetScriptText(text.c_str());
        }
        return Script<OE::Shader>(shader);
    }

    // A render texture named for the log.
    static OE::RenderTexture* NamedTexture(const char* name, int32_t width, int32_t height)
    {
        // Each call makes a new texture, even under a name that is already in use; the log then
        // shows the same name for both.
        OE::RenderTexture* texture = OE::RenderTexture::New(width, height, 0);
        Names()[texture] = name;
        return texture;
    }

    // A repeated call adds another component to the same camera object and leaves the earlier ones
    // there.
    template <class T>
    T* AddEffect()
    {
        return static_cast<T*>(cameraObject->AddComponent(TypeOf<T>()));
    }

    // One effect of a list that a test runs frame by frame, all alike: its
    // name for the trace, its component and its frame.
    struct ListedEffect {
        // The render function hides the effect's type, so that effects of different classes fit in
        // one list and can still be run through their own OnRenderImage.
        const char* name;
        OE::Behaviour* component;
        std::function<void(OE::RenderTexture*, OE::RenderTexture*)> render;
    };

    // Adds an effect of type T, set up by setUp, and lists it.
    template <class T>
    T* AddListedEffect(std::vector<ListedEffect>& list, const char* name, const std::function<void(T*)>& setUp)
    {
        // The component exists before setUp fills in its fields, so whatever AddComponent itself
        // runs sees them unset.
        T* effect = AddEffect<T>();
        setUp(effect);
        // The lambda holds the pointer by value and does not own the component; the entry is
        // usable as long as the component lives.
        list.push_back({name, effect, [effect](OE::RenderTexture* s, OE::RenderTexture* d) {
                            effect->OnRenderImage(s, d);
                        }});
        return effect;
    }

    // A member, so it is constructed with the fixture and is there before SetUp starts the
    // bindings.
    RecordingGfxDevice device;
    OE::GameObject* cameraObject = nullptr;
    OE::Camera* camera = nullptr;
};


}  // namespace EffectCalls

#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scripthost/TextAsset.h"

class ChannelAssigns;

class ChannelAssigns;

namespace Tintscript {
class CompiledShader;
class Pass;
class PropertySheet;
}  // namespace Tintscript

// A shader asset (ClassID 48, base TextAsset): its text is Tintscript source,
// built on load into a compiled shader for the current device. A shader that
// cannot be built, or has nothing the device can run, shares the compiled
// form of the built-in error shader (the default compiled shader) and reports
// itself unsupported; only a compiled form of its own is owned and deleted.
//
// Serialized after the text asset's fields: "m_Dependencies" (a vector of
// PPtr<Shader>, the shaders found by name while building) and
// "m_ShaderIsBaked" (one byte, always written as 1, then aligned to 4). The
// reference transfer visits every dependency.
//
// States: shared default (after construction, a failed build or a
// replacement after a failed variant), pending (the compiled form was dropped
// and is rebuilt before use), compiled (its own), null (a failed build while
// no error shader is loaded). Main thread, except OnAwakeThreaded.
class Shader : public TextAsset {
public:
    static constexpr const char* kTypeName = "Shader";
    // Instance ids of shaders, stored as PPtr<Shader>.
    using DependencyList = std::vector<InstanceID>;

    // Starts on the current default compiled shader (null before the error
    // shader is loaded), making sure the shader runtime is initialised; set up
    // at once unless made on the loading thread.
    Shader(MemoryLabel label, ObjectCreationMode mode);
    // Deletes a compiled form of its own; forgets the cached error or clear
    // shader when it is one of them.
    ~Shader() override;

    ClassID GetClassID() const override;
    // Releases the GPU programs of a compiled form of its own; true.
    bool ReleaseMainThreadResources() override;
    // Builds from the text and sets up (always, even when a lookup built it
    // already).
    void OnAwake(int32_t mode) override;
    // Leaves the shared default for the pending state; never builds.
    void OnAwakeThreaded() override;
    // The name the text declares (empty before the first build), not "m_Name".
    const char* GetName() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Replaces the text, builds and sets up; true when supported afterwards.
    bool SetScriptText(const CoreString& text) override;

    // Builds the compiled form from the text: the old form of its own is
    // deleted; with nothing built, warns "Unsupported: '<name>' - Setting to
    // default shader." and takes the default compiled shader.
    void ParseSource(const char* text, size_t length);
    // Selects the sub-shaders and finds the two shadow passes.
    void PostParseSetup();
    // Builds now when the compiled form was dropped; keeps the name the
    // compiler is working on.
    void ParseIfPending();

    // The compiled form differs from the default compiled shader.
    bool IsSupported() const;
    // The compiled form (own or shared); null while pending or after a failed
    // build without error shader.
    Tintscript::CompiledShader* GetCompiledShader() const { return m_Compiled; }
    const CoreString& GetDeclaredName() const { return m_ShaderName; }
    DependencyList& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }
    bool IsParsePending() const { return m_ParsePending; }
    // A build of this shader is under way (lookups answer it as not found).
    bool IsBuilding() const { return m_Building; }

    // A new sheet with the compiled form's defaults; the caller owns it.
    Tintscript::PropertySheet* MakeProperties() const;
    // Pass::Apply on that pass of that sub-shader.
    const ChannelAssigns* ApplyPass(int subShader, int pass, int32_t stateHash,
                                    const Tintscript::PropertySheet* sheet) const;
    int GetActiveSubShaderIndex() const;
    // The sub-shader's shadow caster pass: null when it casts none, its own
    // when it names one, else the shader's.
    Tintscript::Pass* GetShadowCasterPass(int subShader) const;
    Tintscript::Pass* GetShadowCollectorPass(int subShader) const;
    // The first sub-shader whose tag map holds the tag with that value; -1.
    int GetSubShaderWithTagValue(int32_t tag, int32_t value) const;
    // The shader a dependency of the text names (found as FindForCompile).
    Shader* GetDependency(const char* name);

    // The built-in error shader, looked up in the built-in resources until
    // found (each call retries while it is missing); when found, its compiled
    // form becomes the default compiled shader.
    static Shader* GetDefault();
    // The built-in clear shader, looked up until found.
    static Shader* GetClearShader();
    // The compiled form every unsupported shader shares; null before the
    // error shader is loaded.
    static Tintscript::CompiledShader* GetDefaultCompiledShader();
    // Deletes the default compiled shader; the error shader, and every shader
    // still sharing it, is left with none.
    static void UnloadDefault();
    // UnloadDefault, then the shader runtime's clean-up (graphics shut-down).
    static void CleanupAtShutdown();

    // The shader a build names (fallbacks, UsePass, dependencies): with
    // `baked`, the first live entry of the list whose declared name is the
    // name (or the name's current form in the legacy name table); otherwise
    // through the shader name map, the result joining the list once. Built
    // first when pending; a shader whose build is under way answers null,
    // which ends fallback and UsePass loops. Keeps the compiler's current
    // shader name.
    static Shader* FindForCompile(const char* name, DependencyList& dependencies, bool baked);

    // Queues the shader (0 for null) to be switched to the default compiled
    // shader at the next upkeep.
    static void MarkVariantFailed(const Shader* shader);
    // Switches every queued shader that still has a compiled form of its own
    // to the default, then drops every material's state cache; nothing at all
    // with an empty queue. The player loop runs it at the end of each frame.
    static void ReplaceFailedWithDefault();
    // Rebuilds every shader but the error shader after the device lost its
    // shader state.
    static void ReloadAll();

private:
    // Deletes the compiled form when it is its own; clears the shadow passes.
    void DropCompiled();
    template <class TransferT>
    void TransferDependencies(TransferT& transfer);

    Tintscript::CompiledShader* m_Compiled = nullptr;
    Tintscript::Pass* m_ShadowCasterPass = nullptr;
    Tintscript::Pass* m_ShadowCollectorPass = nullptr;
    CoreString m_ShaderName;
    DependencyList m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_ParsePending = false;
    bool m_Building = false;
};

// The first pass, over all sub-shaders in order, whose "LIGHTMODE" tag names
// the light-mode kind, ignoring ASCII case; null when none does.
Tintscript::Pass* FindPassWithLightMode(const Tintscript::CompiledShader* shader, int32_t lightMode);

// Register callback: ("Shader", 48, base TextAsset).
void DeclareShaderClass();

#pragma once

#include <cstdint>
#include <string>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/devices/GpuProgram.h"

// One vertex or fragment function in Metal Shading Language, compiled at run
// time, and its fog variants (linear, exponential, squared exponential),
// patched from the source the first time a draw needs them.
class GpuProgramMetal : public GpuProgram {
public:
    enum Stage { kVertex = 1, kFragment = 2 };

    // A program from a shader variant's text ("metal_vs" starts a vertex
    // program, anything else is a fragment program). Never null; a failed
    // compile leaves notSupported set.
    static GpuProgramMetal* CreateFromText(const std::string& text);
    // A program from source or a compiled library and an entry name; null
    // when compilation or the entry point fails.
    static GpuProgramMetal* CreateFromSource(int stage, const std::string& source, const std::string& entry);
    static GpuProgramMetal* CreateFromLibrary(int stage, const mtl::LibraryRef& library, const std::string& entry);

    int Stage() const { return m_Stage; }
    const std::string& Source() const { return m_Source; }
    // The function for a fog mode (0-3); a variant is made on first use and
    // falls back to function 0 for good when it cannot be made.
    mtl::FunctionRef GetFunction(int fogMode);
    uint32_t FailedFogVariants() const { return m_FailedFogVariants; }

    // Writes the uniform values of the program's first constant buffer into
    // destination, then binds its textures on the current Metal device.
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* valuesBuffer) override;
    // Writes the values from the pre-resolved buffer into destination (the
    // program's constant-buffer block); returns the end of the values read.
    static const uint8_t* UploadValues(const GpuProgramParameters& params, const uint8_t* valuesBuffer,
                                       uint8_t* destination);
    // Writes count components of a value type (0 float, 1 int, 2 bool, 3
    // half, 4 short) at destination.
    static void WriteValue(uint8_t* destination, const float* source, int count, int type);
    // Writes the values from the built-in tables (vectors of 4 floats,
    // matrices of 16), indexed by the low 30 bits of each property id.
    static void UploadBuiltinValues(const GpuProgramParameters& params, const float* builtinVectors,
                                    const float* builtinMatrices, uint8_t* destination);

private:
    explicit GpuProgramMetal(int stage);
    bool TakeFunction(const mtl::LibraryRef& library, const std::string& entry, int slot);

    int m_Stage;
    std::string m_Source;
    mtl::FunctionRef m_Functions[4];
    uint32_t m_FailedFogVariants = 0;
};

// Compiles Metal Shading Language text; on an error prints it and the source
// on the console. Null when it did not compile or no device is installed.
mtl::LibraryRef MetalCompileLibrary(const std::string& source);

// The fog patches of a program text for a fog mode (1-3); false, with text
// unusable, when an anchor text is missing.
bool PatchMetalVertexFog(std::string& text, int fogMode);
bool PatchMetalFragmentFog(std::string& text);

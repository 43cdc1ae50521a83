/*
 * Finds GL functions by name at run time and stores their addresses in tables of function
 * pointers, one table for each device. Lookups go through one replaceable resolver, g_Resolver,
 * except where the caller passes its own lookup. The default resolver searches the loaded program
 * image first and then asks EGL. CurrentGlesEntryPoints starts out null and has to be pointed at a
 * table before optional functions are called through it.
 */
#include "Runtime/devices/gles/GlesEntryPointTable.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <mutex>

GlesEntryPointTable* CurrentGlesEntryPoints = nullptr;

namespace {

void* ResolveFromProgramImage(const char* name)
{
    static void* image = nullptr;
    static std::once_flag opened;
    // call_once lets several threads make the first lookup together and still open the image a
    // single time.
    std::call_once(opened, [] { image = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    if (image == nullptr)
        return nullptr;
    if (void* address = dlsym(image, name))
        return address;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

GLProcAddressResolver g_Resolver = &ResolveFromProgramImage;

template <typename Function>
void ResolveThrough(GLProcAddressResolver lookup, Function& entry, const char* name)
{
    entry = reinterpret_cast<Function>(lookup(name));
}

}  // namespace

GlesEntryPointTable& GlesEntryPoints20()
{
    static GlesEntryPointTable table;
    return table;
}

GlesEntryPointTable& GlesEntryPoints30()
{
    static GlesEntryPointTable table;
    return table;
}

void* GetGLProcAddress(const char* name)
{
    return g_Resolver(name);
}

GLProcAddressResolver SetGLProcAddressResolver(GLProcAddressResolver resolver)
{
    GLProcAddressResolver previous = g_Resolver;
    // Null selects the default instead of being stored, so GetGLProcAddress can call g_Resolver
    // without a check.
    g_Resolver = resolver != nullptr ? resolver : &ResolveFromProgramImage;
    return previous;
}

void ResolveQueryAndMappingEntryPoints(GlesEntryPointTable& table, GLProcAddressResolver lookup)
{
    ResolveThrough(lookup, table.genQueries, "glGenQueries");
    ResolveThrough(lookup, table.deleteQueries, "glDeleteQueries");
    ResolveThrough(lookup, table.beginQuery, "glBeginQuery");
    ResolveThrough(lookup, table.endQuery, "glEndQuery");
    ResolveThrough(lookup, table.getQueryObjectuiv, "glGetQueryObjectuiv");
    ResolveThrough(lookup, table.mapBufferRange, "glMapBufferRange");
    ResolveThrough(lookup, table.flushMappedBufferRange, "glFlushMappedBufferRange");
    ResolveThrough(lookup, table.unmapBuffer, "glUnmapBuffer");
}

void LoadCommonGLExtensionEntryPoints(GlesEntryPointTable& table)
{
    ResolveGLEntryPoint(table.pushGroupMarker, "glPushGroupMarkerEXT");
    ResolveGLEntryPoint(table.popGroupMarker, "glPopGroupMarkerEXT");
    ResolveGLEntryPoint(table.alphaFuncQCOM, "glAlphaFuncQCOM");

    ResolveGLEntryPoint(table.queryCounter, "glQueryCounterEXT");
    // The NV name is asked for only when the EXT one gave nothing; both fill the same entry.
    if (table.queryCounter == nullptr)
        ResolveGLEntryPoint(table.queryCounter, "glQueryCounterNV");
    ResolveGLEntryPoint(table.getQueryObjectui64v, "glGetQueryObjectui64vEXT");
    if (table.getQueryObjectui64v == nullptr)
        ResolveGLEntryPoint(table.getQueryObjectui64v, "glGetQueryObjectui64vNV");

    ResolveGLEntryPoint(table.debugMessageControl, "glDebugMessageControlKHR");
    ResolveGLEntryPoint(table.debugMessageCallback, "glDebugMessageCallbackKHR");
    // The unsuffixed names are tried only when both KHR lookups failed, so the two entries never
    // mix a KHR function with an unsuffixed one.
    if (table.debugMessageControl == nullptr && table.debugMessageCallback == nullptr) {
        ResolveGLEntryPoint(table.debugMessageControl, "glDebugMessageControl");
        ResolveGLEntryPoint(table.debugMessageCallback, "glDebugMessageCallback");
    }
}

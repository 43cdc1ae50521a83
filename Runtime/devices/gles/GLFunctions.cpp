/*
 * Keeps the process's one current table of GL function pointers and decides which table that is.
 * GL() hands out whatever g_Current points at: the empty table at first, g_Loaded once
 * LoadGLFunctions succeeds, or a table given to SetGLFunctions. There is no locking, so
 * installing, loading and calling belong on the thread that owns the GL context.
 */
#include "Runtime/devices/gles/GLFunctions.h"

#include <dlfcn.h>

namespace {

// Stands in for "no table", so that g_Current never has to be null. Its entries are all null, so a
// table must be loaded or installed before the first GL call.
const GLFunctions kEmptyTable{};
// Written only by a LoadGLFunctions that found every function. SetGLFunctions never changes it, so
// it still holds the real entry points while another table is installed.
GLFunctions g_Loaded;
const GLFunctions* g_Current = &kEmptyTable;

}  // namespace

// The reference is to the table current at the time of the call. One that is kept across
// SetGLFunctions goes on naming the earlier table, so fetch it anew for each use.
const GLFunctions& GL()
{
    return *g_Current;
}

// Only the pointer is kept, so the caller's table must outlive its time as the current one. The
// result is never null and can be passed back to restore the earlier table, even when that was the
// empty one.
const GLFunctions* SetGLFunctions(const GLFunctions* table)
{
    const GLFunctions* previous = g_Current;
    g_Current = table != nullptr ? table : &kEmptyTable;
    return previous;
}

bool LoadGLFunctions()
{
    // The library stays loaded for the process: the table points into it.
    void* library = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_GLOBAL);
    // Returning here leaves g_Loaded and g_Current as they were.
    if (library == nullptr)
        return false;
    // Filled as a local first: if one lookup fails, the half-filled table is dropped and the one
    // in use stays whole.
    GLFunctions table;
    bool complete = true;
#define ORVANE_GL_LOAD(ret, name, params, args)                                        \
    table.name = reinterpret_cast<ret(GL_APIENTRY*) params>(dlsym(library, #name)); \
    complete = complete && table.name != nullptr;
    // Expands to one dlsym lookup for each function in the list. For glFlush it looks up
    // "glFlush", casts the result to void (GL_APIENTRY*)() and stores it in table.glFlush. One
    // null result turns complete false for good, though the remaining lookups still run.
    ORVANE_GL_FUNCTIONS(ORVANE_GL_LOAD)
#undef ORVANE_GL_LOAD
    if (!complete)
        return false;
    // Assigned in place, so references from LoadedGLFunctions() see the new entries. The next line
    // also makes this table current in place of any that SetGLFunctions installed.
    g_Loaded = table;
    g_Current = &g_Loaded;
    return true;
}

// Independent of the table in use, so a table that logs or counts calls can forward to these
// entries without calling itself through GL().
const GLFunctions& LoadedGLFunctions()
{
    return g_Loaded;
}

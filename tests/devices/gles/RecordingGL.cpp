/*
 * Supplies a GL function table whose entries write each call as text into the live recorder and
 * then forward or answer it. The constructor publishes the recorder and installs the table,
 * keeping the one it replaces; the destructor puts that one back. Macro-made entries cover the
 * whole function list, and hand-written ones replace those whose result or logged values matter to
 * a test. The entries have no object of their own, so they reach the recorder through one static
 * pointer, and one recorder serves at a time.
 */
#include "devices/gles/RecordingGL.h"

#include <sstream>
#include <tuple>
#include <type_traits>

struct RecordingGL::Entries {
    template <typename T>
    static void Print(std::ostringstream& out, T value)
    {
        // Addresses differ between runs, so a pointer is logged as a fixed letter. GLboolean is a
        // character type and would be streamed as a raw character without the cast, so GL_TRUE is
        // written as 1.
        if constexpr (std::is_pointer_v<T>)
            out << "p";
        else if constexpr (std::is_same_v<T, GLboolean>)
            out << static_cast<int>(value);
        else
            out << value;
    }
    // Enums are logged as decimal numbers: binding buffer 7 to GL_ARRAY_BUFFER gives
    // "glBindBuffer(34962, 7)". Tests have to compare with that form.
    template <typename... Args>
    static void Log(const char* name, Args... args)
    {
        std::ostringstream out;
        out << name << "(";
        // Zero for the first argument only, so the separator goes before each later one.
        int index = 0;
        ((out << (index++ ? ", " : ""), Print(out, args)), ...);
        out << ")";
        Instance()->m_Calls.push_back(out.str());
    }

// Here args is a parenthesised list, so it can follow both make_tuple and the forwarded function's
// name as a call. The call is logged before it is forwarded, so the log keeps the order in which
// calls were made. Without forwarding, or when the earlier table has no such entry, the result is
// 0; the cast also works for void functions.
#define ORVANE_RECORDING_GL(ret, name, params, args)  \
    static ret GL_APIENTRY Record_##name params       \
    {                                                 \
        std::apply([](auto... a) { Log(#name, a...); }, std::make_tuple args); \
        RecordingGL& self = *Instance();              \
        if (self.m_Forward && self.m_Previous->name)  \
            return self.m_Previous->name args;        \
        return static_cast<ret>(0);                   \
    }
    ORVANE_GL_FUNCTIONS(ORVANE_RECORDING_GL)
#undef ORVANE_RECORDING_GL

    static const GLubyte* GL_APIENTRY AnswerString(GLenum name)
    {
        Log("glGetString", name);
        RecordingGL& self = *Instance();
        // A string set to null is an answer too: it is returned as null and not forwarded, unlike
        // a name that was never set.
        auto found = self.m_Strings.find(name);
        if (found != self.m_Strings.end())
            return found->second ? reinterpret_cast<const GLubyte*>(found->second) : nullptr;
        return self.m_Forward && self.m_Previous->glGetString ? self.m_Previous->glGetString(name) : nullptr;
    }
    static void GL_APIENTRY AnswerInteger(GLenum name, GLint* data)
    {
        Log("glGetIntegerv", name, data);
        RecordingGL& self = *Instance();
        // A set integer wins over forwarding. An answer given here writes one integer through the
        // pointer.
        auto found = self.m_Integers.find(name);
        if (found != self.m_Integers.end())
            *data = found->second;
        else if (self.m_Forward && self.m_Previous->glGetIntegerv)
            self.m_Previous->glGetIntegerv(name, data);
        else
            *data = 0;
    }

    // Uniform setters log the values they send: "glUniform2fv(3, 1, [1 2])".
    template <typename T>
    static std::string Values(const T* values, int count)
    {
        std::ostringstream out;
        out << "[";
        for (int i = 0; i < count; ++i)
            out << (i ? " " : "") << values[i];
        out << "]";
        return out.str();
    }
    // The member pointer is a template argument because a GL entry is a plain function with no
    // room for extra data; each instance thus knows which entry of the earlier table to forward
    // to.
    template <int N, typename T, auto Setter>
    static void GL_APIENTRY AnswerUniform(GLint location, GLsizei count, const T* values)
    {
        static const char* const kNames[2][4] = {{"glUniform1fv", "glUniform2fv", "glUniform3fv", "glUniform4fv"},
                                                 {"glUniform1iv", "glUniform2iv", "glUniform3iv", "glUniform4iv"}};
        // The type test gives row 0 for floats and 1 for integers, and N - 1 gives the column: N =
        // 2 with GLint picks "glUniform2iv". N * count values are read, so a count of 2 with N = 3
        // logs six.
        Log(kNames[std::is_same_v<T, GLint>][N - 1], location, count, Values(values, N * count));
        RecordingGL& self = *Instance();
        if (self.m_Forward && self.m_Previous->*Setter)
            (self.m_Previous->*Setter)(location, count, values);
    }
    template <int N, auto Setter>
    static void GL_APIENTRY AnswerUniformMatrix(GLint location, GLsizei count, GLboolean transpose,
                                                const GLfloat* values)
    {
        // A matrix has N * N values, so one 3x3 matrix logs nine and one 4x4 matrix sixteen.
        Log(N == 3 ? "glUniformMatrix3fv" : "glUniformMatrix4fv", location, count, transpose,
            Values(values, N * N * count));
        RecordingGL& self = *Instance();
        if (self.m_Forward && self.m_Previous->*Setter)
            (self.m_Previous->*Setter)(location, count, transpose, values);
    }

    // Without forwarding, made objects get names 1, 2, 3, ...
    static void GL_APIENTRY AnswerGenBuffers(GLsizei n, GLuint* buffers)
    {
        Log("glGenBuffers", n, buffers);
        RecordingGL& self = *Instance();
        if (self.m_Forward && self.m_Previous->glGenBuffers)
            return self.m_Previous->glGenBuffers(n, buffers);
        // The counter is shared with framebuffers, renderbuffers, textures and programs, so a name
        // is not repeated across these kinds. Two buffers made first are 1 and 2, and a program
        // made next is 3.
        for (GLsizei i = 0; i < n; ++i)
            buffers[i] = ++self.m_LastName;
    }
    // Framebuffers, renderbuffers and textures are named the same way.
    template <auto Generator>
    static void GL_APIENTRY AnswerGenNames(GLsizei n, GLuint* names)
    {
        // The generator is fixed for each instance, so each keeps its own static name.
        static const char* const kName = Generator == &GLFunctions::glGenFramebuffers    ? "glGenFramebuffers"
                                         : Generator == &GLFunctions::glGenRenderbuffers ? "glGenRenderbuffers"
                                                                                          : "glGenTextures";
        Log(kName, n, names);
        RecordingGL& self = *Instance();
        if (self.m_Forward && self.m_Previous->*Generator)
            return (self.m_Previous->*Generator)(n, names);
        for (GLsizei i = 0; i < n; ++i)
            names[i] = ++self.m_LastName;
    }
    // Without forwarding the status set with SetFramebufferStatus.
    static GLenum GL_APIENTRY AnswerCheckFramebufferStatus(GLenum target)
    {
        Log("glCheckFramebufferStatus", target);
        RecordingGL& self = *Instance();
        // While calls are forwarded the real status is returned and the one set by the test is not
        // used.
        if (self.m_Forward && self.m_Previous->glCheckFramebufferStatus)
            return self.m_Previous->glCheckFramebufferStatus(target);
        return self.m_FramebufferStatus;
    }
    static GLuint GL_APIENTRY AnswerCreateProgram()
    {
        Log("glCreateProgram");
        RecordingGL& self = *Instance();
        return self.m_Forward && self.m_Previous->glCreateProgram ? self.m_Previous->glCreateProgram()
                                                                   : ++self.m_LastName;
    }

    // Null while no recorder is installed. The entries dereference it unchecked, so it must be set
    // for as long as the table is in use.
    static RecordingGL*& Instance()
    {
        static RecordingGL* instance = nullptr;
        return instance;
    }
    static GLFunctions& Table()
    {
        // Built once, on first use, and shared by later recorders. The macro fills every entry
        // first and the assignments after it replace some; in the opposite order the generic
        // entries would win.
        static GLFunctions table = [] {
            GLFunctions t;
#define ORVANE_RECORDING_GL_ENTRY(ret, name, params, args) t.name = &Record_##name;
            ORVANE_GL_FUNCTIONS(ORVANE_RECORDING_GL_ENTRY)
#undef ORVANE_RECORDING_GL_ENTRY
            t.glGetString = &AnswerString;
            t.glGetIntegerv = &AnswerInteger;
            t.glGenBuffers = &AnswerGenBuffers;
            t.glCreateProgram = &AnswerCreateProgram;
            t.glGenFramebuffers = &AnswerGenNames<&GLFunctions::glGenFramebuffers>;
            t.glGenRenderbuffers = &AnswerGenNames<&GLFunctions::glGenRenderbuffers>;
            t.glGenTextures = &AnswerGenNames<&GLFunctions::glGenTextures>;
            t.glCheckFramebufferStatus = &AnswerCheckFramebufferStatus;
            t.glUniform1fv = &AnswerUniform<1, GLfloat, &GLFunctions::glUniform1fv>;
            t.glUniform2fv = &AnswerUniform<2, GLfloat, &GLFunctions::glUniform2fv>;
            t.glUniform3fv = &AnswerUniform<3, GLfloat, &GLFunctions::glUniform3fv>;
            t.glUniform4fv = &AnswerUniform<4, GLfloat, &GLFunctions::glUniform4fv>;
            t.glUniform1iv = &AnswerUniform<1, GLint, &GLFunctions::glUniform1iv>;
            t.glUniform2iv = &AnswerUniform<2, GLint, &GLFunctions::glUniform2iv>;
            t.glUniform3iv = &AnswerUniform<3, GLint, &GLFunctions::glUniform3iv>;
            t.glUniform4iv = &AnswerUniform<4, GLint, &GLFunctions::glUniform4iv>;
            t.glUniformMatrix3fv = &AnswerUniformMatrix<3, &GLFunctions::glUniformMatrix3fv>;
            t.glUniformMatrix4fv = &AnswerUniformMatrix<4, &GLFunctions::glUniformMatrix4fv>;
            return t;
        }();
        return table;
    }
};

RecordingGL::RecordingGL(bool forward) : m_Forward(forward)
{
    // The recorder is published before the table is installed, since an entry needs it from the
    // first call on.
    Entries::Instance() = this;
    m_Previous = SetGLFunctions(&Entries::Table());
}

RecordingGL::~RecordingGL()
{
    // The reverse of the constructor: the table goes first, so no entry can run after the pointer
    // is cleared.
    SetGLFunctions(m_Previous);
    Entries::Instance() = nullptr;
}

std::vector<std::string> RecordingGL::CallsTo(const std::string& name) const
{
    std::vector<std::string> found;
    // The opening bracket is part of the comparison, so asking for "glUniform1f" does not also
    // find "glUniform1fv(...)".
    for (const std::string& call : m_Calls)
        if (call.compare(0, name.size() + 1, name + "(") == 0)
            found.push_back(call);
    return found;
}

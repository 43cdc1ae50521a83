#include "Runtime/core/files/PathUtility.h"

#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/ApplicationFolders.h"

CoreString JoinPath(const CoreString& a, const CoreString& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aHasSlash = a.back() == '/';
    const bool bHasSlash = b.front() == '/';
    if (aHasSlash && bHasSlash)
        return a + b.substr(1);
    if (!aHasSlash && !bHasSlash)
        return a + "/" + b;
    return a + b;
}

CoreString AppendPathExtension(const CoreString& path, const CoreString& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

CoreString PathExtension(const CoreString& path)
{
    const CoreString last = PathLastComponent(path);
    const size_t dot = last.rfind('.');
    if (dot == CoreString::npos)
        return CoreString();
    return last.substr(dot + 1);
}

CoreString StripPathExtension(const CoreString& path)
{
    const size_t dot = path.rfind('.');
    if (dot == CoreString::npos)
        return path;
    const size_t slash = path.rfind('/');
    if (slash != CoreString::npos && slash > dot)
        return path;
    return path.substr(0, dot);
}

CoreString PathLastComponent(const CoreString& path)
{
    const size_t slash = path.rfind('/');
    if (slash == CoreString::npos)
        return path;
    return path.substr(slash + 1);
}

CoreString PathParentDirectory(const CoreString& path)
{
    const size_t slash = path.rfind('/');
    if (slash == CoreString::npos)
        return CoreString();
    return path.substr(0, slash);
}

std::vector<CoreString> SplitText(const char* text, size_t length, char separator)
{
    std::vector<CoreString> fields;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i < length && text[i] != separator)
            continue;
        if (i > start)
            fields.emplace_back(text + start, i - start);
        start = i + 1;
    }
    return fields;
}

namespace {

// Moves past up to `count` separators found from `position` on; stops early
// when there are no more.
size_t SkipSeparators(const CoreString& path, size_t position, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const size_t slash = path.find('/', position);
        if (slash == CoreString::npos)
            break;
        position = slash + 1;
    }
    return position;
}

// Drops the prefix before `position`, keeping the separator just skipped.
void RemovePrefix(CoreString& path, size_t position)
{
    const size_t count = position - 1;
    path.erase(0, count < path.size() ? count : path.size());
}

bool BeginsWith(const CoreString& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

CoreString StripPathRoot(const CoreString& path)
{
    CoreString result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';

    if (BeginsWith(result, "//?/"))
    {
        size_t position;
        if (result.compare(4, 4, "UNC/") == 0)
            position = SkipSeparators(result, 9, 2);
        else
            position = SkipSeparators(result, 5, result.find(':', 4) != CoreString::npos ? 1 : 2);
        RemovePrefix(result, position);
    }
    if (BeginsWith(result, "//./"))
        RemovePrefix(result, SkipSeparators(result, 5, 1));
    if (BeginsWith(result, "//"))
        RemovePrefix(result, SkipSeparators(result, 3, 2));

    const size_t colon = result.find(':');
    if (colon != CoreString::npos)
        result.erase(0, colon + 1);
    return result;
}

CoreString NormalizePath(const CoreString& path, bool relative)
{
    CoreString text = StripPathRoot(path);
    for (size_t doubled = text.find("//"); doubled != CoreString::npos; doubled = text.find("//", doubled))
        text.erase(doubled, 1);
    if (text.empty())
        return text;

    const bool leadingSlash = text.front() == '/';
    const bool trailingSlash = text.back() == '/';

    // A ".." takes back the component before it. With nothing left to take back it
    // is dropped in relative mode, so a relative path never climbs above its
    // start, and kept otherwise (as are further ".." after a kept one).
    std::vector<CoreString> kept;
    for (CoreString& component : SplitText(text.data(), text.size(), '/'))
    {
        if (component == ".")
            continue;
        if (component == "..")
        {
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!relative)
                kept.push_back(std::move(component));
            continue;
        }
        kept.push_back(std::move(component));
    }
    if (kept.empty())
        return CoreString();

    CoreString result = leadingSlash && !relative ? CoreString("/") : CoreString();
    for (const CoreString& component : kept)
    {
        result += component;
        result += '/';
    }
    if (!trailingSlash)
        result.pop_back();
    return result;
}

bool CreateDirectoryRecursive(const CoreString& path)
{
    const size_t slash = path.rfind('/');
    // The parent of a top-level absolute path is the root folder itself.
    const CoreString parent = slash == 0 ? CoreString("/") : PathParentDirectory(path);
    if (DirectoryExists(parent))
    {
        if (DirectoryExists(path))
            return true;
        if (FileExists(path))
            return false;
        return CreateDirectoryAt(path);
    }
    if (slash == CoreString::npos || parent == path)
        return false;
    return CreateDirectoryRecursive(parent) && CreateDirectoryAt(path);
}

CoreString GetDataFolder() { return JoinPath(GetApplicationBundleFolder(), "Data"); }

namespace {

// The folder itself, created when missing; empty when unknown or when it cannot be made.
CoreString EnsureFolder(const CoreString& folder)
{
    if (folder.empty())
        return CoreString();
    if (!DirectoryExists(folder) && !CreateDirectoryRecursive(folder))
        return CoreString();
    return folder;
}

}  // namespace

CoreString GetPersistentDataFolder() { return EnsureFolder(GetDocumentsFolder()); }

CoreString GetTemporaryCacheFolder() { return EnsureFolder(GetCachesFolder()); }

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// A dictionary of named values (integers, real numbers, texts) kept in memory
// and written to one file when synchronised. The host's standard store lives
// in the documents folder (ApplicationFolders.h) as "UserDefaults.dat".
//
// The file is replaced atomically: the new content goes to a temporary file in
// the same folder, which is flushed to the disk and then renamed over the old
// one, so a crash leaves either the old or the new file, never a torn one.
// The file is readable and writable by its owner only.
// A file that is missing loads as an empty store. One that cannot be read (not
// a regular file, larger than kMaxFileBytes, unreadable or damaged) is never
// overwritten: it is moved aside as "<name>.unreadable-<date>" and the store
// starts empty, with one warning; where it cannot be moved, the store keeps its
// values in memory only and Synchronize fails. Keys and texts may have any
// length and hold any bytes.
//
// The storage uses the standard allocator: the standard store lives for the
// whole process, past the engine allocators' teardown. Thread-safe.
class UserDefaults {
public:
    using Value = std::variant<int64_t, double, std::string>;
    enum ValueKind : size_t { kInteger = 0, kReal = 1, kText = 2 };

    // A store over the file at filePath, loaded now. An empty path keeps the
    // store in memory only (Synchronize then fails).
    explicit UserDefaults(std::string filePath);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The host's store, created and loaded on first use from the documents
    // folder known at that moment.
    static UserDefaults& Standard();
    // The standard store's file name inside the documents folder.
    static constexpr const char* kStandardFileName = "UserDefaults.dat";
    // The largest file a store reads.
    static constexpr uint64_t kMaxFileBytes = 64u << 20;

    void SetInteger(std::string_view key, int64_t value);
    void SetReal(std::string_view key, double value);
    void SetText(std::string_view key, std::string_view value);
    // A copy of the value under key; none when absent.
    std::optional<Value> Find(std::string_view key) const;
    bool Contains(std::string_view key) const;
    void Remove(std::string_view key);
    void RemoveAll();
    size_t Count() const;

    // Writes the store to its file when it changed since it was loaded or
    // last written. False (with a warning) when the file cannot be written;
    // the values stay in memory and the next call tries again.
    bool Synchronize();

    const std::string& GetFilePath() const { return m_FilePath; }

    // The file image of a set of values, and back. Decoding fails (false,
    // values untouched) on any damage: wrong signature or version, a length
    // past the end, an unknown kind, trailing bytes or a checksum mismatch.
    using ValueMap = std::map<std::string, Value, std::less<>>;
    static std::string Encode(const ValueMap& values);
    static bool Decode(std::string_view bytes, ValueMap& values);

private:
    void Load();
    void Store(std::string_view key, Value value);

    mutable std::mutex m_Mutex;
    const std::string m_FilePath;
    ValueMap m_Values;
    bool m_Changed = false;
    // The file at the path could not be read nor moved aside: never written.
    bool m_KeepFile = false;
};

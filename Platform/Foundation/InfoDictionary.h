#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The application's information dictionary: "Info.json" beside the "Data"
// folder, an object whose values are texts, true or false, whole numbers
// (within int's range) or arrays of texts (the supported orientations, the
// status bar's settings, the launch storyboard's name, the loading
// indicator's style). Values of other kinds are kept out. A missing file is
// an empty dictionary; a damaged one (not JSON, or no object) logs one
// warning naming the file and counts as empty. Read once at launch; main
// thread.
class InfoDictionary {
public:
    static InfoDictionary Load(const std::string& path);

    std::optional<std::string> GetString(const std::string& key) const;
    std::optional<bool> GetBool(const std::string& key) const;
    std::optional<int> GetInt(const std::string& key) const;
    // Empty when the key is missing or holds no array of texts.
    std::vector<std::string> GetStringList(const std::string& key) const;
    bool IsEmpty() const { return m_Strings.empty() && m_Bools.empty() && m_Ints.empty() && m_Lists.empty(); }

private:
    std::map<std::string, std::string> m_Strings;
    std::map<std::string, bool> m_Bools;
    std::map<std::string, int> m_Ints;
    std::map<std::string, std::vector<std::string>> m_Lists;
};

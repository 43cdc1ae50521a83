#pragma once

// What the front end's tests share: a documents folder of their own for the
// preferences the save data reads, and counters of parameterless callbacks.

#include <filesystem>
#include <string>

#include <unistd.h>

#include "Platform/System/ApplicationFolders.h"

namespace FrontEndTestSupport {

// A fresh documents folder for the test's life, removed afterwards.
class TemporaryDocuments {
public:
    explicit TemporaryDocuments(const std::string& name)
        : m_Folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_Folder);
        SetDocumentsFolder(CoreString(m_Folder.string().c_str()));
    }
    ~TemporaryDocuments() { std::filesystem::remove_all(m_Folder); }
    TemporaryDocuments(const TemporaryDocuments&) = delete;
    TemporaryDocuments& operator=(const TemporaryDocuments&) = delete;

private:
    std::filesystem::path m_Folder;
};

// Counts the calls of its Run, one count per Tag type.
template <class Tag>
class CallCounter {
public:
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    static void Run() { ++Count(); }
};

}  // namespace FrontEndTestSupport

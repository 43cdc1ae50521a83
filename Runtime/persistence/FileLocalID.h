#pragma once

#include <cstdint>

// A stored object named by the index of its file in the persistent manager's
// file table and its local id inside that file.
struct FileLocalID {
    int32_t serializedFileIndex = -1;
    int32_t localIdentifierInFile = 0;

    friend bool operator==(const FileLocalID& a, const FileLocalID& b) = default;
    friend bool operator<(const FileLocalID& a, const FileLocalID& b)
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.localIdentifierInFile < b.localIdentifierInFile;
    }
};

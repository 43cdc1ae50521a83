#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Scripts/FrontEnd/SaveData.h"

namespace FrontEnd {

// What reading a stored text gave: a record that is always whole (arrays at
// their full lengths, indices in range) and what had to be mended on the way.
struct SaveDataReadResult {
    SaveData* record = nullptr;
    std::vector<std::string> problems;
};

// The stored form of SaveData: one JSON object whose members are the
// record's fields in declaration order.
class SaveDataJson {
public:
    // Reads the text over a fresh record with the defaults. Members present
    // overwrite their field, absent ones keep the default. Text that is not
    // a JSON object gives the defaults; a member of the wrong type keeps its
    // default; an array shorter or longer than its field is cut or zero-filled
    // to the field's length; a group, race or selected car out of range
    // becomes 0. Each such mend adds one problem.
    static SaveDataReadResult Read(std::string_view text);
    // The JSON text of the whole record.
    static std::string Write(const SaveData& record);
};

}  // namespace FrontEnd

// Runs a fuzz target's entry point once over every input of the given files
// and folders, without the fuzzing engine: how the ordinary builds replay the
// corpora (the sanitizers check each input as libFuzzer's own replay would).
// Usage: <Name>FuzzReplay <file or folder>...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional in a target, as under libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The regular files of a folder in name order, or the path itself for a file.
std::vector<fs::path> InputsOf(const fs::path& path)
{
    std::vector<fs::path> inputs;
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        inputs.push_back(path);
        return inputs;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
        if (entry.is_regular_file(error))
            inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool ReadWhole(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    size_t replayed = 0;
    std::vector<uint8_t> bytes;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& input : InputsOf(argv[i])) {
            if (!ReadWhole(input, bytes)) {
                std::fprintf(stderr, "Cannot read fuzz input %s\n", input.c_str());
                return 1;
            }
            // A block of exactly the input's size, so a read past its end is caught.
            const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
            std::copy(bytes.begin(), bytes.end(), exact.get());
            LLVMFuzzerTestOneInput(exact.get(), bytes.size());
            ++replayed;
        }
    }
    std::printf("Replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}

#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Runs the programs the build puts beside the test program (the player, the
// data builder) as a person would from a shell, and reads what they printed.

extern "C" char** environ;

inline std::filesystem::path ProgramFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// The arguments as posix_spawn takes them (null-terminated; they point into
// the strings, which must outlive the list).
inline std::vector<char*> SpawnArguments(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Starts the program with both output streams on the descriptor; -1 when it
// cannot be started.
inline pid_t StartProgramOn(const std::vector<std::string>& arguments, int outputFd)
{
    std::vector<char*> argv = SpawnArguments(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

// Starts the program, its output (both streams) into the file; -1 when it cannot be started.
inline pid_t StartProgram(const std::vector<std::string>& arguments, const std::string& output)
{
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    const pid_t child = StartProgramOn(arguments, fd);
    close(fd);
    return child;
}

// The started program's exit status once it ends (-1 when it did not exit).
inline int WaitForProgram(pid_t child)
{
    if (child < 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program to its end; its exit status.
inline int RunProgram(const std::vector<std::string>& arguments, const std::string& output)
{
    return WaitForProgram(StartProgram(arguments, output));
}

// Runs the program to its end with its writes to files limited to fileBytes
// bytes each, as on a disk that is nearly full; its output, which comes
// through a pipe the limit leaves alone, goes into the file. Its exit status.
inline int RunProgramWithFileSizeLimit(const std::vector<std::string>& arguments, const std::string& output,
                                       rlim_t fileBytes)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    // The program inherits the limit it starts under; this process keeps its own.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = fileBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    const pid_t child = StartProgramOn(arguments, pipeEnds[1]);
    setrlimit(RLIMIT_FSIZE, &previous);
    close(pipeEnds[1]);
    if (FILE* file = std::fopen(output.c_str(), "wb")) {
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            std::fwrite(buffer, 1, static_cast<size_t>(count), file);
        std::fclose(file);
    }
    close(pipeEnds[0]);
    return WaitForProgram(child);
}

inline std::string ReadText(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}

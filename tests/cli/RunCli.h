#pragma once
// vantel-cli run in the test's own process on the bundled data, or by a shell as a user runs it:
// its exit status and what it wrote to standard output and standard error.

#include "../TempDir.h"
#include "cli/Commands.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

struct Result {
    int status;
    std::string out;
    std::string err;
};

inline Result RunCli(std::vector<std::string> args) {
    args.insert(args.begin(), "vantel-cli");
    std::vector<const char*> argv;
    for (const auto& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        cli::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, VANTEL_DATA_DIR);
    return {status, out.str(), err.str()};
}

inline std::string FileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The command line run by sh, its output kept in the folder.
inline Result Shell(const std::string& command, const TempDir& dir) {
    const std::string outFile = (dir.Path() / "shell-out.txt").string();
    const std::string errFile = (dir.Path() / "shell-err.txt").string();
    const int raw =
        std::system(("(" + command + ") > '" + outFile + "' 2> '" + errFile + "'").c_str());
    return {WEXITSTATUS(raw), FileBytes(outFile), FileBytes(errFile)};
}

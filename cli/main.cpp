#include "cli/Commands.h"

#include <csignal>
#include <filesystem>
#include <iostream>

int main(int argc, char* argv[]) {
    // A closed pipe (| head) ends the program quietly, as it ends cat, whatever the parent set.
    std::signal(SIGPIPE, SIG_DFL);
    std::ios::sync_with_stdio(false);
    // The default rate and tax files lie beside the program, as they do for the window.
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string programDir = error ? "." : self.parent_path().string();
    return cli::RunCommandLine(argc, argv, std::cout, std::cerr, programDir);
}

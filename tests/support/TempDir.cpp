/*
 * The constructor saves the working directory, makes a uniquely named directory under the system
 * temp directory and enters it; the destructor goes back and deletes the whole tree.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

ScopedWorkDir::ScopedWorkDir() {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) throw std::runtime_error("getcwd failed");
    previous = cwd;
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the buffer itself, so afterwards pattern names the
    // created directory.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed");
}

ScopedWorkDir::~ScopedWorkDir() {
    if (chdir(previous.c_str()) != 0) {
        // Nothing sensible to do in a destructor; the next test sets its own directory.
    }
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir, ec);
}

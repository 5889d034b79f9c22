// Runs the built qrva-pack program for tests that check what it writes (caller's thread, blocking).
#pragma once

#include <filesystem>
#include <string>

namespace qrva::test {

struct PackRun {
  int status = -1;     // exit status, -1 when it could not run or did not exit normally
  std::string output;  // standard output and error together
};

// Runs qrva-pack with the given (already quoted) arguments.
PackRun RunPack(const std::string& args);

// The path in single quotes, for a shell command line.
std::string Quoted(const std::filesystem::path& p);

}  // namespace qrva::test

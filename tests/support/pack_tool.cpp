/*
 * Runs the tool through a shell, which is why arguments need quoting and 2>&1 works; the pipe is
 * read to its end before pclose collects the exit status.
 */
#include "support/pack_tool.h"

#include <sys/wait.h>

#include <cstdio>

namespace qrva::test {

PackRun RunPack(const std::string& args) {
  std::string cmd = std::string(QRVA_BINARY_DIR) + "/qrva-pack " + args + " 2>&1";
  PackRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace qrva::test

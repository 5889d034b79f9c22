// Runs the built programs (qrva-client, qrva-devserver, qrva-pack) from tests: a run to its end
// with its exit status and output, or a program in the background whose standard error is read as
// it comes (the dev server's "listening on" line). Every wait is bounded; a program still running
// at the bound is killed. Caller's thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qrva::test {

// The path of a built program ("qrva-client").
std::string ProgramPath(const std::string& name);

struct ProgramRun {
  int status = -1;       // exit status; -1 when it could not start, was killed or died of a signal
  bool timedOut = false;
  std::string out;       // standard output
  std::string err;       // standard error
};

struct ProgramOptions {
  std::chrono::milliseconds timeout{60000};
  std::string workDir;   // "" : the test's own
  std::string input;     // written to its standard input, which is then closed
  // Runs it in a process group of its own, killed whole when it ends (a script's leftovers).
  bool ownGroup = false;
};

inline ProgramOptions Within(std::chrono::milliseconds timeout) {
  ProgramOptions o;
  o.timeout = timeout;
  return o;
}

// Runs the program (argv[0] a path or a name of ProgramPath) to its end.
ProgramRun RunProgram(std::vector<std::string> argv, const ProgramOptions& options = {});

// A program left running in the background (killed and reaped when this goes).
class BackgroundProgram {
 public:
  explicit BackgroundProgram(std::vector<std::string> argv);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // Reads standard error until a line contains `text` (true) or the program ended or the bound
  // passed (false). The line is stored in *line.
  bool WaitForLine(const std::string& text, std::string* line = nullptr,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));
  // Waits for the program's end (false at the bound); status as in ProgramRun.
  bool WaitForExit(int* status, std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));
  // Reads standard error (so the program never blocks on a full pipe) until pred holds (true), the
  // program ended, or the bound passed (false). pred is looked at every few milliseconds.
  bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));
  // Sends SIGTERM and waits for the end (killed at the bound); the rest of its standard error is read.
  int Stop();
  // From now on its standard error is read and dropped on a thread of its own, so a program that
  // logs much never blocks on a full pipe while the test waits on something else.
  void DiscardOutput();
  // Sends SIGKILL and reaps the program; true when the signal ended it (false when it had ended
  // by itself before).
  bool Kill();
  // Standard error read so far (and, after Stop or WaitForExit, all of it).
  const std::string& err() const { return err_; }

 private:
  bool ReadSome(std::chrono::steady_clock::time_point until);

  pid_t pid_ = -1;
  int errFd_ = -1;
  std::thread discard_;
  std::string err_;
  size_t scanned_ = 0;
  bool exited_ = false;
  int status_ = -1;
};

// The port in a "listening on 127.0.0.1:PORT" line, or 0.
int ListeningPort(const std::string& line);

}  // namespace qrva::test

/*
 * Starts child processes and collects their output against deadlines on the steady clock.
 * RunProgram handles one child from start to end, polling both output pipes so that neither can
 * fill up and block it. BackgroundProgram keeps a child running and gathers its standard error in
 * err_ whenever one of the waiting methods reads. A child may be reaped just once, so the methods
 * share exited_ and status_, set together as soon as waitpid has returned it.
 */
#include "support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace qrva::test {

namespace {

using Clock = std::chrono::steady_clock;

// A child ended by a signal has no exit code and gives -1.
int DecodeStatus(int st) { return WIFEXITED(st) ? WEXITSTATUS(st) : -1; }

// Never negative, because poll takes a negative timeout as waiting for ever. Fractions are
// dropped, so 0.9 ms left already counts as expired.
int MillisLeft(Clock::time_point until) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Starts argv with the given pipes as its standard streams (-1: /dev/null).
pid_t Spawn(std::vector<std::string> argv, int in, int out, int err, const std::string& workDir, bool ownGroup = false) {
  if (!argv.empty() && argv[0].find('/') == std::string::npos) argv[0] = ProgramPath(argv[0]);
  // These pointers lead into argv's strings, so argv must not change from here until the spawn.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  for (auto [fd, target] : {std::pair{in, 0}, std::pair{out, 1}, std::pair{err, 2}}) {
    if (fd >= 0)
      posix_spawn_file_actions_adddup2(&fa, fd, target);
    else
      posix_spawn_file_actions_addopen(&fa, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Group 0 makes the child leader of a new group numbered like its pid, which is what lets
  // RunProgram signal the whole group with -pid.
  if (ownGroup) {
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &fa, &attr, args.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

}  // namespace

std::string ProgramPath(const std::string& name) { return std::string(QRVA_BINARY_DIR) + "/" + name; }

ProgramRun RunProgram(std::vector<std::string> argv, const ProgramOptions& options) {
  ProgramRun r;
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return r;
  const pid_t pid = Spawn(std::move(argv), in[0], out[1], err[1], options.workDir, options.ownGroup);
  // The parent's copies of the child's ends must go, or reading the output would never reach its
  // end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (pid <= 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return r;
  }
  // The input is small: written at once, then closed so the program sees its end.
  if (!options.input.empty()) {
    // A program that exits without reading its input would otherwise end the test process with
    // SIGPIPE. The setting holds for the whole process from here on.
    signal(SIGPIPE, SIG_IGN);
    (void)!write(in[1], options.input.data(), options.input.size());
  }
  close(in[1]);
  const auto until = Clock::now() + options.timeout;
  int open = 2;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  bool exited = false;
  int st = 0;
  // Both conditions are needed: a child can close its streams and run on, or exit while unread
  // output or a descendant keeps a pipe open.
  while (open > 0 || !exited) {
    const int left = MillisLeft(until);
    if (left == 0) {
      r.timedOut = true;
      break;
    }
    if (!exited && waitpid(pid, &st, WNOHANG) == pid) {
      exited = true;
      // Whatever it left running goes with it, so its streams close.
      if (options.ownGroup) kill(-pid, SIGKILL);
    }
    if (open == 0) {
      poll(nullptr, 0, std::min(left, 5));
      continue;
    }
    // Capped at 50 ms so that the exit check above comes round even when the streams are silent.
    if (poll(fds, 2, std::min(left, 50)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A closed stream stays in the array as -1, which poll skips. A hang-up still leads to a
      // read, since buffered output may remain before the end.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[8192];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  if (r.timedOut) {
    kill(options.ownGroup ? -pid : pid, SIGKILL);
    // When the child was already reaped and only a stream stayed open, there is nothing left to
    // wait for.
    if (!exited) waitpid(pid, &st, 0);
    return r;
  }
  r.status = DecodeStatus(st);
  return r;
}

BackgroundProgram::BackgroundProgram(std::vector<std::string> argv) {
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return;
  pid_ = Spawn(std::move(argv), -1, -1, err[1], "");
  close(err[1]);
  errFd_ = err[0];
}

BackgroundProgram::~BackgroundProgram() {
  Stop();
  // The program is gone, so its end of the pipe is closed and the reader ends.
  if (discard_.joinable()) discard_.join();
}

// False can mean that time ran out or that the stream ended; only the second sets errFd_ to -1,
// which callers can test.
bool BackgroundProgram::ReadSome(Clock::time_point until) {
  if (errFd_ < 0) return false;
  pollfd p{errFd_, POLLIN, 0};
  if (poll(&p, 1, MillisLeft(until)) <= 0) return false;
  char buf[8192];
  const ssize_t n = read(errFd_, buf, sizeof buf);
  if (n <= 0) {
    close(errFd_);
    errFd_ = -1;
    return false;
  }
  err_.append(buf, static_cast<size_t>(n));
  return true;
}

// Lines passed over are not looked at again by later calls. With "a\nready\nb" buffered, waiting
// for "ready" leaves scanned_ at 8, and "b" waits for its newline. Buffered lines are searched
// before the time is checked, so a zero timeout still finds them.
bool BackgroundProgram::WaitForLine(const std::string& text, std::string* line, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    // Whole lines only: a line still being written is looked at when its newline came.
    for (size_t nl; (nl = err_.find('\n', scanned_)) != std::string::npos; scanned_ = nl + 1) {
      const std::string l = err_.substr(scanned_, nl - scanned_);
      if (l.find(text) != std::string::npos) {
        if (line) *line = l;
        scanned_ = nl + 1;
        return true;
      }
    }
    if (errFd_ < 0 || MillisLeft(until) == 0) return false;
    ReadSome(until);
  }
}

bool BackgroundProgram::WaitForExit(int* status, std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return false;
  const auto until = Clock::now() + timeout;
  while (!exited_) {
    int st = 0;
    const pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      status_ = DecodeStatus(st);
      break;
    }
    if (MillisLeft(until) == 0) return false;
    // Reading while waiting keeps the child from blocking on a full pipe. The short sleep prevents
    // a busy loop once the stream is closed.
    if (!ReadSome(std::min(until, Clock::now() + std::chrono::milliseconds(20)))) poll(nullptr, 0, 5);
  }
  // Collects what was written just before the exit. It stops at the end of the stream or after 200
  // ms of silence, as a descendant may still hold the pipe.
  while (ReadSome(Clock::now() + std::chrono::milliseconds(200))) {
  }
  if (status) *status = status_;
  return true;
}

bool BackgroundProgram::WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    if (pred()) return true;
    if (exited_ || MillisLeft(until) == 0) return false;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) {
      exited_ = true;
      status_ = DecodeStatus(st);
      // Asked once more, because the child may have met the condition between the first check and
      // its exit.
      return pred();
    }
    // Reads what standard error has, waiting at most a few milliseconds for it.
    if (!ReadSome(std::min(until, Clock::now() + std::chrono::milliseconds(3)))) poll(nullptr, 0, 1);
  }
}

void BackgroundProgram::DiscardOutput() {
  if (errFd_ < 0 || discard_.joinable()) return;
  discard_ = std::thread([fd = errFd_] {
    char buf[8192];
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
  });
  // The thread now owns the descriptor and closes it. Later waits see only the text already in
  // err_.
  errFd_ = -1;
}

bool BackgroundProgram::Kill() {
  if (pid_ <= 0 || exited_) return false;
  kill(pid_, SIGKILL);
  int st = 0;
  waitpid(pid_, &st, 0);
  exited_ = true;
  status_ = DecodeStatus(st);
  // False when the child had ended by itself before the signal took effect.
  return WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL;
}

// Asks with SIGTERM and allows ten seconds, during which output is still read, then forces the end
// and reports -1. After an earlier exit it returns the stored status, so repeated calls are fine.
int BackgroundProgram::Stop() {
  if (pid_ <= 0) return -1;
  if (!exited_) {
    kill(pid_, SIGTERM);
    int status = -1;
    if (!WaitForExit(&status, std::chrono::milliseconds(10000))) {
      kill(pid_, SIGKILL);
      int st = 0;
      waitpid(pid_, &st, 0);
      exited_ = true;
      status_ = -1;
    }
  }
  if (errFd_ >= 0) {
    close(errFd_);
    errFd_ = -1;
  }
  return status_;
}

int ListeningPort(const std::string& line) {
  const std::string key = "listening on 127.0.0.1:";
  const size_t at = line.find(key);
  if (at == std::string::npos) return 0;
  return std::atoi(line.c_str() + at + key.size());
}

}  // namespace qrva::test

// Temporary files beside the files that --in-place replaces, and their
// removal when a signal ends the tool.
//
// A temporary file is written without a name (O_TMPFILE) and named only
// just before it is renamed over the original, with the signals held, so
// that no signal can leave it behind; where the file system has no
// O_TMPFILE it is named from the start, and the handlers of SIGINT,
// SIGTERM, SIGHUP and SIGPIPE remove it.  Nothing can run after SIGKILL:
// the manual page says how to find what such a run leaves.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

#include "cli.h"

namespace zuva_cli {

namespace {

inline constexpr int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

inline constexpr char NAME_LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr size_t RANDOM_LETTERS = 10;

// How many names a new file tries before it gives up: a taken name is a
// chance of one in 36^10, or an attack.
inline constexpr int NAME_ATTEMPTS = 100;

// The test build that names its temporary files from the start, as on a
// file system without O_TMPFILE.
#ifdef ZUVA_CLI_NAMED_TEMPORARY
inline constexpr bool TRY_UNNAMED = false;
#else
inline constexpr bool TRY_UNNAMED = true;
#endif

// The one named temporary file that the handlers remove: set and cleared
// with the signals held, read only by the handler.
struct NamedTemporary {
  int directory_fd = -1;
  char name[32] = {};
  volatile sig_atomic_t set = 0;
};
NamedTemporary named_temporary;

void note_named_temporary(int directory_fd, const std::string &name) {
  named_temporary.directory_fd = directory_fd;
  const size_t length = std::min(name.size(), sizeof named_temporary.name - 1);
  memcpy(named_temporary.name, name.data(), length);
  named_temporary.name[length] = '\0';
  named_temporary.set = 1;
}

void forget_named_temporary() { named_temporary.set = 0; }

// Only async-signal-safe calls: unlinkat, signal, raise.  The signal is
// blocked while its handler runs, so the raised one ends the tool once the
// handler returns, as the signal itself would have.
extern "C" void remove_temporary_and_end(int signal_number) {
  if (named_temporary.set != 0) unlinkat(named_temporary.directory_fd, named_temporary.name, 0);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void fill_random(unsigned char *bytes, size_t count) {
  if (getrandom(bytes, count, GRND_NONBLOCK) == static_cast<ssize_t>(count)) return;
  // Without the kernel's randomness, the time and the process tell runs
  // apart well enough: O_EXCL refuses a name that is taken anyway.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t state = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 20) ^
                   (static_cast<uint64_t>(getpid()) << 40);
  for (size_t i = 0; i < count; i++) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    bytes[i] = static_cast<unsigned char>(state >> 56);
  }
}

// Creates a file of a new temporary name in the directory; -1 on failure.
int create_named(int directory_fd, std::string &name) {
  for (int attempt = 0; attempt < NAME_ATTEMPTS; attempt++) {
    name = random_temporary_name();
    const SignalsHeld held;
    const int fd = openat(directory_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      note_named_temporary(directory_fd, name);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  name.clear();
  return -1;
}

// Links the unnamed file `fd` into the directory.  AT_EMPTY_PATH needs a
// capability that most callers lack; /proc gives every caller the same.
bool link_unnamed(int fd, int directory_fd, const std::string &name) {
  if (linkat(fd, "", directory_fd, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, proc_path.c_str(), directory_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

std::string random_temporary_name() {
  unsigned char bytes[RANDOM_LETTERS];
  fill_random(bytes, sizeof bytes);
  std::string name = TEMPORARY_PREFIX;
  for (unsigned char byte : bytes) name += NAME_LETTERS[byte % (sizeof NAME_LETTERS - 1)];
  return name;
}

void remove_temporary_files_on_signals() {
  for (int signal_number : CLEANUP_SIGNALS) {
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_end;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : CLEANUP_SIGNALS) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

TemporaryFile::TemporaryFile(int directory_fd) : directory_fd_(directory_fd) {
  if (TRY_UNNAMED) {
    fd_ = openat(directory_fd, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    // File systems without O_TMPFILE say so in one of these ways.
    if (fd_ >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return;
  }
  fd_ = create_named(directory_fd, name_);
}

TemporaryFile::~TemporaryFile() { discard(); }

void TemporaryFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (kept_ || name_.empty()) return;
  const SignalsHeld held;
  unlinkat(directory_fd_, name_.c_str(), 0);
  forget_named_temporary();
  name_.clear();
}

bool TemporaryFile::give_name() {
  if (!name_.empty()) return true;
  for (int attempt = 0; attempt < NAME_ATTEMPTS; attempt++) {
    const std::string name = random_temporary_name();
    if (link_unnamed(fd_, directory_fd_, name)) {
      name_ = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void TemporaryFile::keep() {
  kept_ = true;
  forget_named_temporary();
}

}  // namespace zuva_cli

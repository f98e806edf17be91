// What the fuzz targets of the zuva command share: a scratch directory of
// their own, the command run over an argument list with its output
// streams sent nowhere, and the look at what a run left in the directory.
#ifndef ZUVA_FUZZ_CLI_SUPPORT_H
#define ZUVA_FUZZ_CLI_SUPPORT_H

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "fuzz_support.h"

namespace zuva_fuzz {

using Bytes = std::vector<unsigned char>;

inline void remove_scratch();

// A directory made for the process, on a memory file system where there is
// one: the command flushes every file it writes, which a disk makes slow.
// It goes when the process ends; its name outlives the static objects,
// which the exit handler runs after.
inline const std::string &scratch_directory() {
  static const std::string &directory = *new std::string([] {
    const char *tmpdir = getenv("TMPDIR");
    std::string base = tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp";
    struct stat shm {};
    if (tmpdir == nullptr && stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode)) base = "/dev/shm";
    std::string name = base + "/zuva-fuzz-cli-XXXXXX";
    require(mkdtemp(name.data()) != nullptr, "a scratch directory can be made");
    atexit(remove_scratch);
    return name;
  }());
  return directory;
}

inline std::string scratch_path(const std::string &name) { return scratch_directory() + "/" + name; }

// The names in the scratch directory, but "." and "..".
inline std::vector<std::string> scratch_entries() {
  std::vector<std::string> names;
  DIR *directory = opendir(scratch_directory().c_str());
  require(directory != nullptr, "the scratch directory can be read");
  while (const dirent *entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(directory);
  return names;
}

inline bool is_temporary_name(const std::string &name) {
  return name.rfind(zuva_cli::TEMPORARY_PREFIX, 0) == 0;
}

// Empties the scratch directory: the files of the last run go, and a
// directory that a run made cannot be there (the command makes none).
inline void clear_scratch() {
  for (const std::string &name : scratch_entries()) {
    struct stat status {};
    const std::string path = scratch_path(name);
    if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
      require(rmdir(path.c_str()) == 0, "the scratch directory holds only what the target made");
    else
      require(unlink(path.c_str()) == 0, "the scratch files can be removed");
  }
}

inline void remove_scratch() {
  clear_scratch();
  rmdir(scratch_directory().c_str());
}

inline void write_file(const std::string &path, const unsigned char *bytes, size_t size) {
  FILE *file = fopen(path.c_str(), "wb");
  require(file != nullptr, "a scratch file can be made");
  require(size == 0 || fwrite(bytes, 1, size, file) == size, "a scratch file can be written");
  require(fclose(file) == 0, "a scratch file can be closed");
}

inline Bytes read_file(const std::string &path) {
  Bytes bytes;
  FILE *file = fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  unsigned char block[4096];
  size_t got = 0;
  while ((got = fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
  fclose(file);
  return bytes;
}

inline bool exists(const std::string &path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Runs the command over `arguments` (the program name first) as main()
// would, its standard input empty and its output and messages thrown
// away; returns its exit status.  The signal handlers of main() are not
// installed: libFuzzer has its own.
inline int run_command(std::vector<std::string> arguments) {
  static FILE *const nowhere = fopen("/dev/null", "w");
  static const bool stdin_emptied = [] {
    const int fd = open("/dev/null", O_RDONLY);
    return fd >= 0 && dup2(fd, STDIN_FILENO) == STDIN_FILENO && close(fd) == 0;
  }();
  require(nowhere != nullptr && stdin_emptied, "/dev/null can stand in for the streams");
  std::vector<char *> argv;
  for (std::string &argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  FILE *const out = stdout;
  FILE *const err = stderr;
  stdout = nowhere;
  stderr = nowhere;
  const int status = zuva_cli::run_command(static_cast<int>(arguments.size()), argv.data());
  stdout = out;
  stderr = err;
  require(status == zuva_cli::EXIT_ALL_RECOGNISED || status == zuva_cli::EXIT_SOME_UNRECOGNISED ||
              status == zuva_cli::EXIT_TROUBLE,
          "the exit status is 0, 1 or 2");
  return status;
}

}  // namespace zuva_fuzz

#endif  // ZUVA_FUZZ_CLI_SUPPORT_H

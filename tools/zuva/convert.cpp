// --to-utf8 and --in-place: each input's text converted to UTF-8 from the
// encoding that the analysis finds, written to standard output or put in
// the file's place.
//
// In place, nothing happens to the file until the whole of it has been
// converted and written: the text goes to a temporary file in the same
// directory, is flushed to disk, gets the file's permissions, and replaces
// the file by rename() only when the file is still what was read.  Every
// failure before that removes the temporary file and leaves the original
// as it was, byte for byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "cli.h"

namespace zuva_cli {

namespace {

// The UTF-8 of one input, or why there is none.
struct Conversion {
  Owned<unsigned char> text;
  uint32_t size = 0;
  int status = EXIT_ALL_RECOGNISED;  // what a failure calls for
  std::string failure;               // empty on success
};

uint32_t convert_flags(const ConvertSettings &settings) { return settings.lf ? ZUVA_CONVERT_LF : 0; }

std::string encoding_text(ZuvaEncoding encoding) {
  return charset_zuva_name(encoding.charset) + surface_zuva_text(encoding.surface);
}

Conversion convert_input(ZuvaAnalyserState *analyser, const ConvertSettings &settings, const Input &input) {
  Conversion c;
  if (input.truncated()) {
    c.status = EXIT_TROUBLE;
    c.failure = "goes on beyond the read limit of " + std::to_string(input.size()) + " bytes; not converted";
    return c;
  }
  unsigned char *text = nullptr;
  uint32_t offset = 0;
  ZuvaEncoding found{};
  const ZuvaConvertError error = zuva_analyse_and_convert_to_utf8(
      analyser, input.data(), input.size(), convert_flags(settings), &found, &text, &c.size, &offset);
  c.text.reset(text);
  if (error == ZUVA_CONVERT_ENOANSWER) {
    c.status = EXIT_SOME_UNRECOGNISED;
    c.failure = std::string("not converted: ") + zuva_charset_name(ZUVA_CS_UNKNOWN, ZUVA_NAME_STYLE_HUMAN) +
                " (" + zuva_strerror(analyser, zuva_errno(analyser)) + ")";
  } else if (error != ZUVA_CONVERT_OK) {
    c.status = EXIT_TROUBLE;
    c.failure = "cannot convert from " + encoding_text(found) + ": " + zuva_convert_strerror(error) +
                " at byte " + std::to_string(offset);
  }
  return c;
}

std::string system_reason() { return strerror(errno); }

// ------------------------------------------------------------------
// In place
// ------------------------------------------------------------------

// write() of the whole block, going on after signals and short writes.
bool write_all(int fd, const unsigned char *bytes, size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

std::string directory_of(const std::string &path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the file at `path` is no longer the one that `before` describes:
// another file in its place, another size or modification time.
bool replaced_or_changed(const std::string &path, const struct stat &before) {
  struct stat now {};
  if (stat(path.c_str(), &now) != 0) return true;
  return now.st_dev != before.st_dev || now.st_ino != before.st_ino || now.st_size != before.st_size ||
         now.st_mtim.tv_sec != before.st_mtim.tv_sec || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
}

// The temporary file beside the original, removed again unless kept.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string &path)
      : name_(directory_of(path) + "/." + base_name(path) + ".zuva-XXXXXX") {
    fd_ = mkstemp(name_.data());
  }
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!kept_) unlink(name_.c_str());
  }

  bool created() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string &name() const { return name_; }

  // Closes the file, reporting what close() found; false on an error.
  bool close_file() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }
  void keep() { kept_ = true; }

 private:
  std::string name_;
  int fd_ = -1;
  bool kept_ = false;
};

// The text in the temporary file, on the disk, with the original's
// permissions (and its owner and group where the system lets us); the
// reason on failure.
std::optional<std::string> write_temporary(TemporaryFile &temporary, const Conversion &c,
                                           const struct stat &original) {
  if (!write_all(temporary.fd(), c.text.get(), c.size))
    return "cannot write " + temporary.name() + ": " + system_reason();
  if (fchown(temporary.fd(), original.st_uid, original.st_gid) != 0 && errno != EPERM)
    return "cannot set the owner of " + temporary.name() + ": " + system_reason();
  if (fchmod(temporary.fd(), original.st_mode & 07777) != 0)
    return "cannot set the permissions of " + temporary.name() + ": " + system_reason();
  if (fsync(temporary.fd()) != 0) return "cannot flush " + temporary.name() + ": " + system_reason();
  if (!temporary.close_file()) return "cannot write " + temporary.name() + ": " + system_reason();
  return std::nullopt;
}

// Keeps the original beside it under its backup name, replacing an older
// backup.
std::optional<std::string> keep_backup(const std::string &path, const std::string &suffix) {
  const std::string backup = path + suffix;
  if (link(path.c_str(), backup.c_str()) == 0) return std::nullopt;
  if (errno == EEXIST && unlink(backup.c_str()) == 0 && link(path.c_str(), backup.c_str()) == 0)
    return std::nullopt;
  return "cannot keep the backup " + printable(backup) + ": " + system_reason();
}

// The rename reaches the disk with the directory.
void sync_directory(const std::string &path) {
  const int fd = open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The test build of the tool stops here, so that a test can change the
// file at the moment a conversion is about to replace it.
void pause_for_tests() {
#ifdef ZUVA_CLI_PAUSE_BEFORE_REPLACING
  raise(SIGSTOP);
#endif
}

// Puts `c` in the place of the file at `path`; the reason on failure.
std::optional<std::string> replace_file(const std::string &path, const ConvertSettings &settings,
                                        const Conversion &c, const struct stat &original) {
  TemporaryFile temporary(path);
  if (!temporary.created())
    return "cannot create a temporary file in " + printable(directory_of(path)) + ": " + system_reason();
  if (std::optional<std::string> failure = write_temporary(temporary, c, original)) return failure;
  pause_for_tests();
  if (replaced_or_changed(path, original)) return "changed while it was converted; left as it is";
  if (settings.backup_suffix)
    if (std::optional<std::string> failure = keep_backup(path, *settings.backup_suffix)) return failure;
  if (rename(temporary.name().c_str(), path.c_str()) != 0) return "cannot replace it: " + system_reason();
  temporary.keep();
  sync_directory(path);
  return std::nullopt;
}

int fail(const std::string &path, int status, const std::string &reason) {
  warn(printable(path) + ": " + reason);
  return status;
}

int convert_in_place(ZuvaAnalyserState *analyser, const ConvertSettings &settings, const std::string &path,
                     const ReadLimits &limits) {
  struct stat original {};
  if (lstat(path.c_str(), &original) != 0) return fail(path, EXIT_TROUBLE, system_reason());
  if (!S_ISREG(original.st_mode)) return fail(path, EXIT_TROUBLE, "not a regular file; left as it is");
  std::string failure;
  const std::optional<Input> input = read_input(path, limits, &failure);
  if (!input) return fail(path, EXIT_TROUBLE, failure);
  const Conversion c = convert_input(analyser, settings, *input);
  if (!c.failure.empty()) return fail(path, c.status, c.failure);
  // Text that is already what it would become is not written again.
  if (c.size == input->size() && memcmp(c.text.get(), input->data(), c.size) == 0) return EXIT_ALL_RECOGNISED;
  if (std::optional<std::string> reason = replace_file(path, settings, c, original))
    return fail(path, EXIT_TROUBLE, *reason);
  return EXIT_ALL_RECOGNISED;
}

int convert_to_output(ZuvaAnalyserState *analyser, const ConvertSettings &settings, const std::string &path,
                      const ReadLimits &limits) {
  std::string failure;
  const std::optional<Input> input = read_input(path, limits, &failure);
  if (!input) return fail(path, EXIT_TROUBLE, failure);
  const Conversion c = convert_input(analyser, settings, *input);
  if (!c.failure.empty()) return fail(path, c.status, c.failure);
  if (fwrite(c.text.get(), 1, c.size, stdout) != c.size) return EXIT_TROUBLE;
  return EXIT_ALL_RECOGNISED;
}

}  // namespace

int convert_file(ZuvaAnalyserState *analyser, const ConvertSettings &settings, const std::string &path,
                 const ReadLimits &limits) {
  if (settings.mode == ConvertMode::IN_PLACE) return convert_in_place(analyser, settings, path, limits);
  return convert_to_output(analyser, settings, path, limits);
}

std::optional<std::string> conversion_conflict(const ConvertSettings &settings, bool other_output,
                                               const std::vector<std::string> &files) {
  if (settings.mode == ConvertMode::NONE) {
    if (settings.lf) return "--lf needs --to-utf8 or --in-place";
    if (settings.backup_suffix) return "--backup needs --in-place";
    return std::nullopt;
  }
  if (other_output) return "--to-utf8 and --in-place write text, not a report";
  if (settings.mode == ConvertMode::IN_PLACE) {
    if (files.empty()) return "--in-place needs the files to rewrite";
    for (const std::string &file : files)
      if (file == "-") return "--in-place cannot rewrite standard input";
    if (settings.backup_suffix && settings.backup_suffix->empty())
      return "--backup needs a suffix that is not empty";
  }
  return std::nullopt;
}

}  // namespace zuva_cli

// Putting new text in the place of a file, as --in-place does: nothing
// happens to the file until the whole text is on the disk.  The text goes
// to a temporary file in the same directory, is flushed, gets everything
// of the original that a new file can carry (owner, group, permissions,
// extended attributes, and with them access control lists), and replaces
// the original by rename() only when the original is still what was read.
// What a new file cannot carry (the original's other names, an owner or
// an attribute that the caller may not give) stops the replacement
// instead of being lost.  Every failure leaves the directory as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"

namespace zuva_cli {

namespace {

std::string system_reason() { return strerror(errno); }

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

// Closes a descriptor that this module opened.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Whether the file at `path` is no longer the one that `before` describes:
// another file in its place, another size, modification time or number of
// names.
bool replaced_or_changed(const std::string &path, const struct stat &before) {
  struct stat now {};
  if (lstat(path.c_str(), &now) != 0) return true;
  return now.st_dev != before.st_dev || now.st_ino != before.st_ino || now.st_size != before.st_size ||
         now.st_nlink != before.st_nlink || now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
         now.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
}

// ------------------------------------------------------------------
// What the new file carries over
// ------------------------------------------------------------------

// What one of the *xattr() calls reads, through `read(buffer, size)`:
// its size first, then itself; nothing on failure, with errno set.
template <typename Read>
std::optional<std::vector<char>> read_attribute_bytes(Read read) {
  const ssize_t size = read(nullptr, 0);
  if (size < 0) return std::nullopt;
  std::vector<char> bytes(static_cast<size_t>(size));
  const ssize_t got = read(bytes.data(), bytes.size());
  if (got < 0) return std::nullopt;
  bytes.resize(static_cast<size_t>(got));
  return bytes;
}

// The names of a list of extended attributes; a file system without
// them has none.
std::optional<std::vector<std::string>> attribute_names(const std::optional<std::vector<char>> &list) {
  std::vector<std::string> names;
  if (!list) {
    if (errno == ENOTSUP) return names;
    return std::nullopt;
  }
  for (size_t at = 0; at < list->size(); at += strlen(list->data() + at) + 1)
    names.emplace_back(list->data() + at);
  return names;
}

std::optional<std::vector<std::string>> path_attribute_names(const std::string &path) {
  return attribute_names(
      read_attribute_bytes([&](char *into, size_t size) { return llistxattr(path.c_str(), into, size); }));
}

std::optional<std::vector<std::string>> fd_attribute_names(int fd) {
  return attribute_names(
      read_attribute_bytes([&](char *into, size_t size) { return flistxattr(fd, into, size); }));
}

std::optional<std::vector<char>> path_attribute(const std::string &path, const std::string &name) {
  return read_attribute_bytes(
      [&](char *into, size_t size) { return lgetxattr(path.c_str(), name.c_str(), into, size); });
}

std::optional<std::vector<char>> fd_attribute(int fd, const std::string &name) {
  return read_attribute_bytes(
      [&](char *into, size_t size) { return fgetxattr(fd, name.c_str(), into, size); });
}

std::string cannot_carry(const std::string &what) {
  return "cannot give the new file " + what + " (" + system_reason() + "); left as it is";
}

// The new file gets the original's extended attributes, and loses any
// that it got from its directory (an inherited access control list) that
// the original does not have.  Access control lists are the attributes
// system.posix_acl_*.
std::optional<std::string> carry_attributes(const std::string &path, int fd) {
  const std::optional<std::vector<std::string>> names = path_attribute_names(path);
  if (!names) return "cannot read its extended attributes (" + system_reason() + "); left as it is";
  const std::optional<std::vector<std::string>> inherited = fd_attribute_names(fd);
  if (inherited) {
    for (const std::string &name : *inherited) {
      if (std::find(names->begin(), names->end(), name) != names->end()) continue;
      if (fremovexattr(fd, name.c_str()) != 0) return cannot_carry("no attribute " + printable(name));
    }
  }
  for (const std::string &name : *names) {
    const std::optional<std::vector<char>> value = path_attribute(path, name);
    if (!value)
      return "cannot read its extended attribute " + printable(name) + " (" + system_reason() +
             "); left as it is";
    if (fd_attribute(fd, name) == value) continue;
    if (fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0)
      return cannot_carry("its extended attribute " + printable(name));
  }
  return std::nullopt;
}

// Owner and group first: a change of owner clears the set-user-ID and
// set-group-ID bits, which the permissions then put back.
std::optional<std::string> carry_metadata(const std::string &path, int fd, const struct stat &original) {
  struct stat created {};
  if (fstat(fd, &created) != 0) return "cannot read the new file's owner (" + system_reason() + ")";
  if ((created.st_uid != original.st_uid || created.st_gid != original.st_gid) &&
      fchown(fd, original.st_uid, original.st_gid) != 0)
    return cannot_carry("its owner and group (" + std::to_string(original.st_uid) + ":" +
                        std::to_string(original.st_gid) + ")");
  if (std::optional<std::string> failure = carry_attributes(path, fd)) return failure;
  if (fchmod(fd, original.st_mode & 07777) != 0) return cannot_carry("its permissions");
  return std::nullopt;
}

// ------------------------------------------------------------------
// The replacement
// ------------------------------------------------------------------

// The test build of the tool stops here, so that a test can change the
// file, or send a signal, at the moment a conversion is about to replace
// it.
void pause_for_tests() {
#ifdef ZUVA_CLI_PAUSE_BEFORE_REPLACING
  raise(SIGSTOP);
#endif
}

// The text in the temporary file, on the disk, with what it carries over
// from the original; the reason on failure.
std::optional<std::string> write_temporary(const TemporaryFile &temporary, const std::string &path,
                                           const unsigned char *text, uint32_t size,
                                           const struct stat &original) {
  if (!write_all(temporary.fd(), text, size)) return "cannot write the new file: " + system_reason();
  if (std::optional<std::string> failure = carry_metadata(path, temporary.fd(), original)) return failure;
  if (fsync(temporary.fd()) != 0) return "cannot flush the new file: " + system_reason();
  return std::nullopt;
}

// Renames the temporary file over the file and, with a backup, the
// original's second name (a hard link made first, under a temporary name)
// to the backup's name.  The older backup is replaced only in the last
// step, and a last step that fails puts the original back: the directory
// is then as it was.  Called with the signals held.
std::optional<std::string> rename_into_place(int directory_fd, TemporaryFile &temporary,
                                             const std::string &path,
                                             const std::optional<std::string> &backup_suffix) {
  if (!temporary.give_name()) return "cannot name the new file: " + system_reason();
  std::string kept_original;
  if (backup_suffix) {
    kept_original = random_temporary_name();
    if (linkat(AT_FDCWD, path.c_str(), directory_fd, kept_original.c_str(), 0) != 0)
      return "cannot keep the original for the backup: " + system_reason();
  }
  if (renameat(directory_fd, temporary.name().c_str(), AT_FDCWD, path.c_str()) != 0) {
    const std::string reason = "cannot replace it: " + system_reason();
    if (!kept_original.empty()) unlinkat(directory_fd, kept_original.c_str(), 0);
    return reason;
  }
  temporary.keep();
  if (!backup_suffix) return std::nullopt;
  const std::string backup = path + *backup_suffix;
  if (renameat(directory_fd, kept_original.c_str(), AT_FDCWD, backup.c_str()) == 0) return std::nullopt;
  const std::string reason = "cannot keep the backup " + printable(backup) + ": " + system_reason();
  if (renameat(directory_fd, kept_original.c_str(), AT_FDCWD, path.c_str()) == 0)
    return reason + "; left as it was";
  return reason + "; the original is now " + printable(directory_of(path) + "/" + kept_original);
}

}  // namespace

std::optional<std::string> replace_file(const std::string &path, const unsigned char *text, uint32_t size,
                                        const struct stat &original,
                                        const std::optional<std::string> &backup_suffix) {
  const std::string directory = directory_of(path);
  const Descriptor directory_fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory_fd.fd() < 0) return "cannot open its directory: " + system_reason();
  TemporaryFile temporary(directory_fd.fd());
  if (!temporary.created())
    return "cannot create a temporary file in " + printable(directory) + ": " + system_reason();
  if (std::optional<std::string> failure = write_temporary(temporary, path, text, size, original))
    return failure;
  pause_for_tests();
  {
    const SignalsHeld held;
    std::optional<std::string> failure;
    if (replaced_or_changed(path, original))
      failure = "changed while it was converted; left as it is";
    else
      failure = rename_into_place(directory_fd.fd(), temporary, path, backup_suffix);
    if (failure) {
      temporary.discard();
      return failure;
    }
  }
  // The renames reach the disk with the directory.
  fsync(directory_fd.fd());
  return std::nullopt;
}

}  // namespace zuva_cli

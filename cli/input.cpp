// Reading an input into one block of memory that the analysis may then
// rewrite, so that an input costs the memory of one copy and no more.
//
// Regular files are read, not mapped: a mapped file that shrinks under the
// tool kills it with SIGBUS, and one that changes under the analysis hands
// the library a sample that changes while it is analysed.  A file whose
// size or modification time moved while it was read is reported as changed
// instead of analysed.  Inputs without a known end (pipes, terminals,
// devices) are read up to their own, smaller limit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "cli.h"

namespace zuva_cli {

namespace {

// The first block of memory for a stream; it doubles as the stream goes on.
inline constexpr uint32_t FIRST_STREAM_BLOCK = 1u << 16;

inline constexpr const char *CHANGED_WHILE_READ = "changed while it was read";

// Closes a descriptor that the tool opened.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  ~FileDescriptor() { close(fd_); }

 private:
  int fd_;
};

std::string system_reason(int error) { return strerror(error); }

// read() that goes on after a signal: -1 only for a real error.
ssize_t read_some(int fd, unsigned char *into, size_t count) {
  ssize_t got = 0;
  do {
    got = ::read(fd, into, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Reads until `count` bytes are in or the input ends: the number read, or
// -1 on an error.
ssize_t read_up_to(int fd, unsigned char *into, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = read_some(fd, into + done, count - done);
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// Whether anything follows what has been read; nothing on an error.
std::optional<bool> more_follows(int fd) {
  unsigned char probe = 0;
  const ssize_t got = read_some(fd, &probe, 1);
  if (got < 0) return std::nullopt;
  return got > 0;
}

Owned<unsigned char> allocate(size_t size) {
  return Owned<unsigned char>(static_cast<unsigned char *>(malloc(size)));
}

// Whether the file's size or modification time differ from `before`.
bool changed_since(int fd, const struct stat &before) {
  struct stat after {};
  if (fstat(fd, &after) != 0) return true;
  return after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
         after.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
}

// The rest of a regular file from the descriptor's offset, up to `limit`
// bytes, in one block of its exact size.
std::optional<Input> read_regular_file(int fd, const struct stat &before, off_t offset, uint32_t limit,
                                       std::string *failure) {
  const auto rest = static_cast<uintmax_t>(before.st_size - offset);
  const bool truncated = rest > limit;
  const auto wanted = static_cast<uint32_t>(truncated ? limit : rest);
  Owned<unsigned char> bytes = allocate(wanted);
  if (bytes == nullptr) {
    *failure = system_reason(ENOMEM);
    return std::nullopt;
  }
  const ssize_t got = read_up_to(fd, bytes.get(), wanted);
  if (got < 0) {
    *failure = system_reason(errno);
    return std::nullopt;
  }
  std::optional<bool> grown = false;
  if (!truncated) grown = more_follows(fd);
  if (!grown) {
    *failure = system_reason(errno);
    return std::nullopt;
  }
  if (static_cast<uint32_t>(got) != wanted || *grown || changed_since(fd, before)) {
    *failure = CHANGED_WHILE_READ;
    return std::nullopt;
  }
  return Input(std::move(bytes), wanted, truncated);
}

// A block of memory that grows as a stream is read, by doubling up to the
// limit; realloc() can often grow a large block where it lies.
class GrowingBlock {
 public:
  explicit GrowingBlock(uint32_t limit) : limit_(limit) {}

  unsigned char *data() { return bytes_.get(); }
  uint32_t capacity() const { return capacity_; }

  // Makes room for more bytes; false when memory is short.
  bool grow() {
    const uint64_t doubled = std::max<uint64_t>(FIRST_STREAM_BLOCK, uint64_t{capacity_} * 2);
    const auto capacity = static_cast<uint32_t>(std::min<uint64_t>(doubled, limit_));
    void *block = realloc(bytes_.get(), capacity);
    if (block == nullptr) return false;
    static_cast<void>(bytes_.release());
    bytes_.reset(static_cast<unsigned char *>(block));
    capacity_ = capacity;
    return true;
  }

  Input into_input(uint32_t size, bool truncated) { return Input(std::move(bytes_), size, truncated); }

 private:
  Owned<unsigned char> bytes_;
  uint32_t capacity_ = 0;
  uint32_t limit_;
};

// A stream up to `limit` bytes; beyond them, one more byte tells whether
// the stream went on.
std::optional<Input> read_stream(int fd, uint32_t limit, std::string *failure) {
  GrowingBlock block(limit);
  uint32_t size = 0;
  while (size < limit) {
    if (size == block.capacity() && !block.grow()) {
      *failure = system_reason(ENOMEM);
      return std::nullopt;
    }
    const ssize_t got = read_some(fd, block.data() + size, block.capacity() - size);
    if (got < 0) {
      *failure = system_reason(errno);
      return std::nullopt;
    }
    if (got == 0) return block.into_input(size, false);
    size += static_cast<uint32_t>(got);
  }
  const std::optional<bool> more = more_follows(fd);
  if (!more) {
    *failure = system_reason(errno);
    return std::nullopt;
  }
  return block.into_input(size, *more);
}

std::optional<Input> read_descriptor(int fd, const ReadLimits &limits, std::string *failure) {
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    *failure = system_reason(errno);
    return std::nullopt;
  }
  if (S_ISDIR(status.st_mode)) {
    *failure = system_reason(EISDIR);
    return std::nullopt;
  }
  // Standard input may be a file that a caller has already read in part.
  const off_t offset = S_ISREG(status.st_mode) ? lseek(fd, 0, SEEK_CUR) : 0;
  // Files that say they are empty may still have content (those of /proc):
  // they are read like a pipe.
  if (S_ISREG(status.st_mode) && offset >= 0 && status.st_size > offset)
    return read_regular_file(fd, status, offset, limits.regular_file, failure);
  return read_stream(fd, limits.stream, failure);
}

}  // namespace

std::optional<Input> read_input(const std::string &path, const ReadLimits &limits, std::string *failure) {
  if (path == "-") return read_descriptor(STDIN_FILENO, limits, failure);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *failure = system_reason(errno);
    return std::nullopt;
  }
  const FileDescriptor guard(fd);
  return read_descriptor(fd, limits, failure);
}

}  // namespace zuva_cli

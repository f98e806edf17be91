// Reading an input whole: regular files are mapped into memory, which
// costs no copy however large they are; standard input, pipes and devices
// are read.  Either way at most SIZE_LIMIT bytes are taken.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli.h"

namespace zuva_cli {

namespace {

inline constexpr size_t READ_CHUNK = 1 << 16;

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

// read() that goes on after a signal: -1 only for a real error.
ssize_t read_some(int fd, unsigned char *into, size_t count) {
  ssize_t got = 0;
  do {
    got = ::read(fd, into, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

// A stream too long for the memory left is an input that cannot be read,
// like any other, rather than the end of the run.
bool grow(std::vector<unsigned char> &bytes, size_t size) {
  try {
    bytes.resize(size);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

std::optional<Input> read_stream(int fd, int *error) {
  std::vector<unsigned char> bytes;
  size_t size = 0;
  for (;;) {
    if (size == SIZE_LIMIT) {
      // Whether anything lies beyond the limit decides the notice.
      unsigned char probe = 0;
      const ssize_t more = read_some(fd, &probe, 1);
      if (more < 0) break;
      return Input::read(std::move(bytes), more > 0);
    }
    if (!grow(bytes, size + std::min(READ_CHUNK, SIZE_LIMIT - size))) {
      *error = ENOMEM;
      return std::nullopt;
    }
    const ssize_t got = read_some(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0) break;
    size += static_cast<size_t>(got);
    bytes.resize(size);
    if (got == 0) return Input::read(std::move(bytes), false);
  }
  *error = errno;
  return std::nullopt;
}

// The first SIZE_LIMIT bytes of a regular file of `file_size` > 0 bytes,
// mapped; nothing when the system refuses the mapping.
std::optional<Input> map_file(int fd, off_t file_size) {
  const auto whole = static_cast<uintmax_t>(file_size);
  const uint32_t length = whole > SIZE_LIMIT ? SIZE_LIMIT : static_cast<uint32_t>(whole);
  void *address = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  if (address == MAP_FAILED) return std::nullopt;
  return Input::mapped(address, length, whole > SIZE_LIMIT);
}

}  // namespace

Input::Input(Input &&other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      bytes_(std::move(other.bytes_)),
      size_(std::exchange(other.size_, 0)),
      truncated_(other.truncated_) {}

Input &Input::operator=(Input &&other) noexcept {
  if (this != &other) {
    release();
    mapping_ = std::exchange(other.mapping_, nullptr);
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    truncated_ = other.truncated_;
  }
  return *this;
}

Input::~Input() { release(); }

void Input::release() {
  if (mapping_ != nullptr) munmap(mapping_, size_);
  mapping_ = nullptr;
}

const unsigned char *Input::data() const {
  return mapping_ != nullptr ? static_cast<const unsigned char *>(mapping_) : bytes_.data();
}

Input Input::mapped(void *address, uint32_t size, bool truncated) {
  Input input;
  input.mapping_ = address;
  input.size_ = size;
  input.truncated_ = truncated;
  return input;
}

Input Input::read(std::vector<unsigned char> bytes, bool truncated) {
  Input input;
  input.size_ = static_cast<uint32_t>(bytes.size());
  input.bytes_ = std::move(bytes);
  input.truncated_ = truncated;
  return input;
}

std::optional<Input> read_input(const std::string &path, int *error) {
  if (path == "-") return read_stream(STDIN_FILENO, error);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *error = errno;
    return std::nullopt;
  }
  const FileDescriptor guard(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    *error = errno;
    return std::nullopt;
  }
  if (S_ISDIR(status.st_mode)) {
    *error = EISDIR;
    return std::nullopt;
  }
  // Files that say they are empty may still have content (those of /proc):
  // they are read like a pipe.
  if (S_ISREG(status.st_mode) && status.st_size > 0)
    if (std::optional<Input> input = map_file(fd, status.st_size)) return input;
  return read_stream(fd, error);
}

}  // namespace zuva_cli

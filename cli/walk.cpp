// The files that the operands stand for: each operand itself, and with -r
// or -R the files under each directory, as grep reads them.
//
// A directory's entries are listed whole before any of them is read, in
// the byte order of their names, so that the order is the same on every
// run and file system, and so that what --in-place writes into a
// directory (a backup, a temporary file) is never taken for one of its
// files.  With -r, symbolic links met under a directory are skipped, as
// are devices, FIFOs and sockets, which could block or never end; an
// operand that is a link is followed, since it was named.  With -R every
// link is followed, and a directory that is its own ancestor (a loop of
// links) is reported instead of read again.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli.h"

namespace zuva_cli {

namespace {

// A directory by its device and inode, to find loops.
struct DirectoryId {
  dev_t device;
  ino_t inode;
  bool operator==(const DirectoryId &other) const { return device == other.device && inode == other.inode; }
};

class Walk {
 public:
  Walk(Recursion recursion, const WalkActions &actions) : recursion_(recursion), actions_(actions) {}

  bool operand(const std::string &path);
  bool working_directory();

 private:
  bool entry(const std::string &path);
  bool directory(const std::string &path, const struct stat &status);
  bool problem(const std::string &path, int error) { return actions_.problem(path, strerror(error)); }

  Recursion recursion_;
  const WalkActions &actions_;
  std::vector<DirectoryId> ancestors_;
};

// "DIR/NAME"; the entries of the working directory when it stands for
// no operand are named without "./", as they would be written.
std::string joined(const std::string &directory, const std::string &name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The names in the directory, sorted; false (errno set) when it cannot be
// read.
bool list_directory(const std::string &path, std::vector<std::string> *names) {
  DIR *stream = opendir(path.empty() ? "." : path.c_str());
  if (stream == nullptr) return false;
  errno = 0;
  while (const dirent *entry = readdir(stream)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
    errno = 0;
  }
  const int error = errno;
  closedir(stream);
  errno = error;
  std::sort(names->begin(), names->end());
  return error == 0;
}

bool Walk::operand(const std::string &path) {
  if (path == "-") return actions_.file(path);
  struct stat status {};
  // A name that cannot be looked up is left to the reader, which says why.
  if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return actions_.file(path);
  if (recursion_ == Recursion::NONE)
    return actions_.problem(path, std::string(strerror(EISDIR)) + " (-r reads the files under it)");
  return directory(path, status);
}

// Its entries are named "NAME", not "./NAME".
bool Walk::working_directory() {
  struct stat status {};
  if (stat(".", &status) != 0) return problem(".", errno);
  return directory("", status);
}

bool Walk::entry(const std::string &path) {
  struct stat status {};
  const int looked_up =
      recursion_ == Recursion::FOLLOW_LINKS ? stat(path.c_str(), &status) : lstat(path.c_str(), &status);
  if (looked_up != 0) return problem(path, errno);
  if (S_ISDIR(status.st_mode)) return directory(path, status);
  if (S_ISREG(status.st_mode)) return actions_.file(path);
  return true;
}

bool Walk::directory(const std::string &path, const struct stat &status) {
  const DirectoryId id{status.st_dev, status.st_ino};
  if (std::find(ancestors_.begin(), ancestors_.end(), id) != ancestors_.end())
    return actions_.problem(path, "a link to a directory that holds it (a loop); not read again");
  std::vector<std::string> names;
  if (!list_directory(path, &names)) return problem(path.empty() ? "." : path, errno);
  ancestors_.push_back(id);
  bool go_on = true;
  for (const std::string &name : names)
    if (!(go_on = entry(joined(path, name)))) break;
  ancestors_.pop_back();
  return go_on;
}

}  // namespace

bool walk_operands(const std::vector<std::string> &operands, Recursion recursion,
                   const WalkActions &actions) {
  Walk walk(recursion, actions);
  if (operands.empty()) return walk.working_directory();
  for (const std::string &path : operands)
    if (!walk.operand(path)) return false;
  return true;
}

}  // namespace zuva_cli

// The zuva command over an argument list: its parser, its options and the
// runs that they start, on a few files in a scratch directory that the
// target remakes for every input.  The input is the argument list, its
// arguments separated by zero bytes.  Whatever the arguments, the command
// returns 0, 1 or 2 and leaves no temporary file; an argument with a slash,
// or "..", is not run, so that no run reaches beyond the scratch directory.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_support.h"

namespace {

using zuva_fuzz::require;

// More arguments than any seed needs, few enough to keep a run short.
constexpr size_t MOST_ARGUMENTS = 24;

constexpr unsigned char KOI8_R[] =
    "\xf7\xde\xc5\xd2\xc1 \xd7\xc5\xde\xc5\xd2\xcf\xcd \xcd\xd9 \xc4\xcf\xcc\xc7\xcf "
    "\xc7\xd5\xcc\xd1\xcc\xc9 \xd0\xcf \xd3\xd4\xc1\xd2\xcf\xcd\xd5 \xc7\xcf\xd2\xcf\xc4"
    "\xd5.\n";
constexpr unsigned char ASCII_LIKE_QP[] = "key=DEADBEEF\nbg=FF0000\n";
constexpr unsigned char SLOVAK_QP[] = "Minul=E9 leto sme str=E1vili v=\n\nhor=E1ch. Ka=BEd=FD de=F2=\n";
constexpr unsigned char UTF32_TAIL[] =
    "\xff\xfe\x00\x00\x12\x04\x00\x00\x47\x04\x00\x00\x35\x04\x00\x00"
    "\x40\x04\x00\x00\x30\x04\x00\x00\x2e\x00\x00\x00\x0a\x00\x00\x00"
    "A";  // and the terminating zero: the stray tail "A\0"

template <size_t N>
void write_scratch(const char *name, const unsigned char (&text)[N], bool with_terminator = false) {
  zuva_fuzz::write_file(zuva_fuzz::scratch_path(name), text, with_terminator ? N : N - 1);
}

// The files that the arguments may name: 8-bit text with a second name,
// 7-bit text that looks like quoted-printable, quoted-printable, UTF-32
// with a stray tail, an empty file and a directory.
void make_scratch_files() {
  zuva_fuzz::clear_scratch();
  write_scratch("a", KOI8_R);
  require(link(zuva_fuzz::scratch_path("a").c_str(), zuva_fuzz::scratch_path("b").c_str()) == 0,
          "a second name can be made");
  write_scratch("k.txt", ASCII_LIKE_QP);
  write_scratch("q.txt", SLOVAK_QP);
  write_scratch("u.txt", UTF32_TAIL, true);
  zuva_fuzz::write_file(zuva_fuzz::scratch_path("empty"), nullptr, 0);
  require(mkdir(zuva_fuzz::scratch_path("d").c_str(), 0755) == 0, "a directory can be made");
}

std::vector<std::string> arguments_of(const uint8_t *data, size_t size) {
  std::vector<std::string> arguments{"zuva"};
  std::string argument;
  for (size_t i = 0; i <= size; i++) {
    if (i < size && data[i] != 0) {
      argument += static_cast<char>(data[i]);
      continue;
    }
    arguments.push_back(argument);
    argument.clear();
  }
  return arguments;
}

bool stays_in_the_scratch_directory(const std::vector<std::string> &arguments) {
  // "..", which -r would read and --in-place rewrite, is the one name
  // without a slash that leads out.
  for (const std::string &argument : arguments)
    if (argument.find('/') != std::string::npos || argument == "..") return false;
  return arguments.size() <= MOST_ARGUMENTS + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<std::string> arguments = arguments_of(data, size);
  if (!stays_in_the_scratch_directory(arguments)) return 0;
  make_scratch_files();
  static const int start = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  require(start >= 0 && chdir(zuva_fuzz::scratch_directory().c_str()) == 0,
          "the target can enter its directory");
  zuva_fuzz::run_command(arguments);
  require(fchdir(start) == 0, "the target can go back where it started");
  for (const std::string &name : zuva_fuzz::scratch_entries())
    require(!zuva_fuzz::is_temporary_name(name), "no temporary file is left");
  return 0;
}

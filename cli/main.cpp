// zuva: guesses the charset and surface of files, in a known language or
// not, and converts them to UTF-8.  The run itself is in command.cpp.
#include "cli.h"

int main(int argc, char **argv) {
  zuva_cli::remove_temporary_files_on_signals();
  return zuva_cli::run_command(argc, argv);
}

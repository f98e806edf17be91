// The count of accented letters of TeX: from backslash to backslash, an
// accent command, braces or white space, and a letter.

#include "scan/tex_accents.h"

#include <array>
#include <cstddef>

#include "core/zuva_private.h"
#include "scan/byte_search.h"

namespace {

using ByteTable = std::array<uint8_t, 256>;

constexpr unsigned char OPEN_BRACE = '{';

// The accent commands of TEX_ACCENTS, by whether the command is a letter.
constexpr ByteTable accent_commands(bool letters) {
  ByteTable table{};
  for (const TexAccent &accent : TEX_ACCENTS) {
    const auto command = static_cast<unsigned char>(accent.command);
    if (zuva_isalpha(command) == letters) table[command] = 1;
  }
  return table;
}
constexpr ByteTable TEX_ACCPUNCT = accent_commands(false);
constexpr ByteTable TEX_ACCALPHA = accent_commands(true);
static_assert(TEX_ACCPUNCT['\''] == 1 && TEX_ACCPUNCT['v'] == 0 && TEX_ACCALPHA['v'] == 1);

// Braces and white space may stand between an accent and its letter.
bool is_accent_filler(unsigned char c) { return c == OPEN_BRACE || zuva_isspace(c); }

// Counts accented letters from backslash to backslash.  A command needs

}  // namespace

// two bytes after its backslash, so one in the last two positions starts
// none.
uint64_t count_tex_accents(const unsigned char *buffer, uint32_t size) {
  uint64_t accents = 0;
  const unsigned char *end = buffer + size;
  const unsigned char *first = find_byte(buffer, end, BACKSLASH);
  if (first == nullptr) return 0;
  size_t p = static_cast<size_t>(first - buffer);
  while (p + 2 < size) {
    if (buffer[p] != BACKSLASH) {
      const unsigned char *next = find_byte(buffer + p, end, BACKSLASH);
      if (next == nullptr) break;
      p = static_cast<size_t>(next - buffer);
      continue;
    }
    // A doubled backslash: the second one starts the command.
    size_t a = p + 1;
    if (buffer[a] == BACKSLASH) a = p + 2;
    size_t from;
    if (TEX_ACCPUNCT[buffer[a]] != 0) {
      from = a;
    } else if (TEX_ACCALPHA[buffer[a]] != 0) {
      const size_t d = a + 1;
      if (d >= size || !is_accent_filler(buffer[d])) {
        p = d;
        continue;
      }
      from = d;
    } else {
      p = a;
      continue;
    }
    size_t letter = from + 1;
    while (letter < size && is_accent_filler(buffer[letter])) letter++;
    if (letter >= size) break;
    if (zuva_isalpha(buffer[letter])) accents++;
    p = letter;
  }
  return accents;
}

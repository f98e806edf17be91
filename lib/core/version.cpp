// The version of the running library, from the numbers that zuva.h states
// once, so that a program can tell which library it was loaded with.

#include <array>
#include <cstdint>

#include "zuva.h"

namespace {

// "MAJOR.MINOR.PATCH" written out while the library compiles: each number
// is below 100 (ZUVA_VERSION_NUMBER packs them two decimal digits each).
constexpr std::array<char, 9> version_text() {
  std::array<char, 9> text{};
  const uint32_t numbers[] = {ZUVA_VERSION_MAJOR, ZUVA_VERSION_MINOR, ZUVA_VERSION_PATCH};
  size_t at = 0;
  for (size_t i = 0; i < 3; i++) {
    if (i > 0) text[at++] = '.';
    if (numbers[i] >= 10) text[at++] = static_cast<char>('0' + numbers[i] / 10);
    text[at++] = static_cast<char>('0' + numbers[i] % 10);
  }
  return text;
}

static_assert(ZUVA_VERSION_MAJOR < 100 && ZUVA_VERSION_MINOR < 100 && ZUVA_VERSION_PATCH < 100,
              "each version number fits the two digits that ZUVA_VERSION_NUMBER gives it");

constexpr std::array<char, 9> VERSION_TEXT = version_text();

}  // namespace

uint32_t zuva_version_number(void) { return ZUVA_VERSION_NUMBER; }

const char *zuva_version_string(void) { return VERSION_TEXT.data(); }

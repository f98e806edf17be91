// The UTF-7 form: its base64 alphabet and the bytes that open and close a
// run of it, for the UTF-7 scans, the refined UTF-7 reading and the conversion.
#ifndef ZUVA_UTF7_FORM_H
#define ZUVA_UTF7_FORM_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// UTF-7: the base64 alphabet, and 1 + the value of each of its bytes in
// BASE64 (0 for every other byte).  "+" starts a run of base64 that
// carries 16-bit units, "+-" stands for "+".
constexpr std::string_view BASE64_ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::array<int16_t, 256> make_base64() {
  std::array<int16_t, 256> table{};
  for (size_t value = 0; value < BASE64_ALPHABET.size(); value++)
    table[static_cast<unsigned char>(BASE64_ALPHABET[value])] = static_cast<int16_t>(value + 1);
  return table;
}
inline constexpr std::array<int16_t, 256> BASE64 = make_base64();
inline constexpr unsigned BASE64_BITS = 6;
inline constexpr unsigned UTF7_UNIT_BITS = 16;
inline constexpr unsigned char UTF7_SHIFT_IN = '+';
inline constexpr unsigned char UTF7_SHIFT_OUT = '-';

#endif  // ZUVA_UTF7_FORM_H

// The encoders that make the samples of the tests and benchmarks: UTF-8,
// HZ and quoted-printable, each written once.  They work on any byte
// container (std::string or std::vector<unsigned char>) and need nothing
// of the library.
#ifndef ZUVA_TESTS_ENCODERS_H
#define ZUVA_TESTS_ENCODERS_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zuva_test {

// Appends the UTF-8 form of `code_point` (below 0x110000) to `out`.
template <typename Out>
void append_utf8(Out &out, uint32_t code_point) {
  const auto put = [&out](uint32_t byte) { out.push_back(static_cast<typename Out::value_type>(byte)); };
  if (code_point < 0x80) {
    put(code_point);
    return;
  }
  if (code_point < 0x800) {
    put(0xC0 | code_point >> 6);
  } else if (code_point < 0x10000) {
    put(0xE0 | code_point >> 12);
    put(0x80 | (code_point >> 6 & 0x3F));
  } else {
    put(0xF0 | code_point >> 18);
    put(0x80 | (code_point >> 12 & 0x3F));
    put(0x80 | (code_point >> 6 & 0x3F));
  }
  put(0x80 | (code_point & 0x3F));
}

// `text` in UTF-8.
template <typename Out = std::vector<unsigned char>>
Out encode_utf8(std::u32string_view text) {
  Out out;
  for (const char32_t code_point : text) append_utf8(out, code_point);
  return out;
}

// GB2312 bytes written as HZ: each two-byte character, its high bits
// cleared, between "~{" and "~}", and "~" doubled outside them.  A lead
// byte cut off at the end stays as it is.
template <typename Bytes>
Bytes encode_hz(const Bytes &gb2312) {
  Bytes out;
  bool inside = false;
  const auto put = [&out](unsigned byte) { out.push_back(static_cast<typename Bytes::value_type>(byte)); };
  const auto enter = [&](bool two_byte) {
    if (two_byte == inside) return;
    put('~');
    put(two_byte ? '{' : '}');
    inside = two_byte;
  };
  for (size_t i = 0; i < gb2312.size(); i++) {
    const auto byte = static_cast<unsigned char>(gb2312[i]);
    if (byte >= 0x80 && i + 1 < gb2312.size()) {
      enter(true);
      put(byte & 0x7Fu);
      put(static_cast<unsigned char>(gb2312[++i]) & 0x7Fu);
    } else {
      enter(false);
      if (byte == '~') put('~');
      put(byte);
    }
  }
  enter(false);
  return out;
}

// Quoted-printable: every 8-bit byte and "=" as an upper-case escape, and
// a soft line break once a line has passed LINE_COLUMNS columns.
template <typename Bytes>
Bytes encode_quoted_printable(const Bytes &raw) {
  constexpr size_t LINE_COLUMNS = 70;
  constexpr char HEX[] = "0123456789ABCDEF";
  Bytes out;
  const auto put = [&out](unsigned byte) { out.push_back(static_cast<typename Bytes::value_type>(byte)); };
  size_t column = 0;
  for (const auto raw_byte : raw) {
    const auto byte = static_cast<unsigned char>(raw_byte);
    if (byte == '\n') {
      put(byte);
      column = 0;
      continue;
    }
    if (column > LINE_COLUMNS) {
      put('=');
      put('\n');
      column = 0;
    }
    if (byte >= 0x80 || byte == '=') {
      put('=');
      put(static_cast<unsigned char>(HEX[byte >> 4]));
      put(static_cast<unsigned char>(HEX[byte & 15]));
      column += 3;
    } else {
      put(byte);
      column++;
    }
  }
  return out;
}

}  // namespace zuva_test

#endif  // ZUVA_TESTS_ENCODERS_H

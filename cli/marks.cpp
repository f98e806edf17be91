// Byte-order marks: U+FEFF at the start of text in a Unicode form, which
// the command reports, and which the conversion keeps for UTF-8 unless
// told to drop it.
#include <string_view>

#include "cli.h"

namespace zuva_cli {

namespace {

// The mark in each byte order that the library's surfaces describe.
inline constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";
inline constexpr std::string_view UTF16_MARKS[] = {"\xFE\xFF", "\xFF\xFE"};
inline constexpr std::string_view UTF32_MARKS[] = {
    {"\x00\x00\xFE\xFF", 4}, {"\xFF\xFE\x00\x00", 4}, {"\x00\x00\xFF\xFE", 4}, {"\xFE\xFF\x00\x00", 4}};

template <size_t N>
bool starts_with_one_of(std::string_view bytes, const std::string_view (&marks)[N]) {
  for (const std::string_view mark : marks)
    if (bytes.substr(0, mark.size()) == mark) return true;
  return false;
}

}  // namespace

bool starts_with_utf8_mark(std::string_view bytes) { return bytes.substr(0, UTF8_MARK.size()) == UTF8_MARK; }

bool starts_with_byte_order_mark(std::string_view bytes, int32_t charset) {
  if (charset == ZUVA_CS_UNKNOWN) return false;
  if (charset == zuva_name_to_charset("UTF-8")) return starts_with_utf8_mark(bytes);
  const ZuvaCharsetFlags flags = zuva_charset_properties(charset);
  if ((flags & ZUVA_CHARSET_16BIT) != 0) return starts_with_one_of(bytes, UTF16_MARKS);
  if ((flags & ZUVA_CHARSET_32BIT) != 0) return starts_with_one_of(bytes, UTF32_MARKS);
  return false;
}

}  // namespace zuva_cli

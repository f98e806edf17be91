// Text from outside (file names, the locale's value) made safe for a line
// of output, and the JSON writer.
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

#include "cli.h"

namespace zuva_cli {

namespace {

// One decoded UTF-8 sequence: its length in bytes (0: the byte at the
// position starts no well-formed sequence) and its code point.
struct Utf8Sequence {
  size_t length;
  uint32_t code_point;
};

constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The well-formed sequence at `pos`: shortest form, no surrogates, nothing
// above U+10FFFF.
Utf8Sequence decode_utf8(std::string_view bytes, size_t pos) {
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  if (lead < 0x80) return {1, lead};
  size_t length = 0;
  uint32_t code_point = 0;
  uint32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1Fu, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0Fu, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07u, smallest = 0x10000;
  } else {
    return {0, 0};
  }
  if (bytes.size() - pos < length) return {0, 0};
  for (size_t i = 1; i < length; i++) {
    const auto byte = static_cast<unsigned char>(bytes[pos + i]);
    if (!is_continuation(byte)) return {0, 0};
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (code_point < smallest || surrogate || code_point > 0x10FFFF) return {0, 0};
  return {length, code_point};
}

constexpr bool is_control(uint32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

// `value` in `digits` upper-case hexadecimal digits behind `prefix`.
std::string hex_escape(const char *prefix, unsigned value, int digits) {
  static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
  std::string out = prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += HEX_DIGITS[(value >> shift) & 0xFu];
  return out;
}

// The C escape of a control character or stray byte.
std::string c_escape(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    default:
      return hex_escape("\\x", byte, 2);
  }
}

// The JSON escape of a control character.
std::string json_escape(uint32_t code_point) {
  switch (code_point) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    default:
      return hex_escape("\\u", code_point, 4);
  }
}

// REPLACEMENT CHARACTER, in place of bytes that are not UTF-8 in JSON.
inline constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

std::string json_string(std::string_view bytes) {
  std::string out = "\"";
  size_t pos = 0;
  while (pos < bytes.size()) {
    const Utf8Sequence seq = decode_utf8(bytes, pos);
    if (seq.length == 0) {
      out += REPLACEMENT_CHARACTER;
      pos++;
      continue;
    }
    if (seq.code_point == '"' || seq.code_point == '\\') {
      out += '\\';
      out += static_cast<char>(seq.code_point);
    } else if (is_control(seq.code_point)) {
      // C1 controls too: JSON allows them raw, a terminal may act on them.
      out += json_escape(seq.code_point);
    } else {
      out += bytes.substr(pos, seq.length);
    }
    pos += seq.length;
  }
  out += '"';
  return out;
}

}  // namespace

std::string hex_text(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += hex_escape("", static_cast<unsigned char>(c), 2);
  return out;
}

bool is_utf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    const Utf8Sequence seq = decode_utf8(bytes, pos);
    if (seq.length == 0) return false;
    pos += seq.length;
  }
  return true;
}

std::string printable(std::string_view bytes) {
  std::string out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const Utf8Sequence seq = decode_utf8(bytes, pos);
    if (seq.length == 0 || is_control(seq.code_point)) {
      // A C1 control is escaped byte by byte, like a stray byte.
      const size_t length = seq.length == 0 ? 1 : seq.length;
      for (size_t i = 0; i < length; i++) out += c_escape(static_cast<unsigned char>(bytes[pos + i]));
      pos += length;
      continue;
    }
    if (seq.code_point == '\\')
      out += "\\\\";
    else
      out += bytes.substr(pos, seq.length);
    pos += seq.length;
  }
  return out;
}

// ------------------------------------------------------------------
// JsonWriter
// ------------------------------------------------------------------

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (first_in_level_.empty()) return;
  if (!first_in_level_.back()) text_ += ',';
  first_in_level_.back() = false;
}

JsonWriter &JsonWriter::begin_object() {
  before_value();
  text_ += '{';
  first_in_level_.push_back(true);
  return *this;
}

JsonWriter &JsonWriter::end_object() {
  text_ += '}';
  first_in_level_.pop_back();
  return *this;
}

JsonWriter &JsonWriter::begin_array() {
  before_value();
  text_ += '[';
  first_in_level_.push_back(true);
  return *this;
}

JsonWriter &JsonWriter::end_array() {
  text_ += ']';
  first_in_level_.pop_back();
  return *this;
}

JsonWriter &JsonWriter::key(std::string_view name) {
  before_value();
  text_ += json_string(name);
  text_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter &JsonWriter::string(std::string_view value) {
  before_value();
  text_ += json_string(value);
  return *this;
}

JsonWriter &JsonWriter::string_or_null(const char *value) {
  return value == nullptr ? null() : string(value);
}

JsonWriter &JsonWriter::number(int64_t value) {
  before_value();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter &JsonWriter::real(double value) {
  before_value();
  char text[32];
  const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), value);
  text_.append(text, written.ptr);
  return *this;
}

JsonWriter &JsonWriter::boolean(bool value) {
  before_value();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter &JsonWriter::null() {
  before_value();
  text_ += "null";
  return *this;
}

}  // namespace zuva_cli

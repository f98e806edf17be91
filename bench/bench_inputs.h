// The samples of the comparison benchmark: real text from bench/data in
// the encodings that mail, subtitles and web pages of these languages use,
// repeated to the size measured.  Shared by the benchmark and by the tool
// that records the library's answers on the same buffers.
#ifndef ZUVA_BENCH_INPUTS_H
#define ZUVA_BENCH_INPUTS_H

#include <iconv.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zuva_bench {

using Bytes = std::vector<unsigned char>;

struct BenchInput {
  const char *label;      // how the table names the input
  const char *language;   // the analyser's language
  const char *text;       // bench/data/<text>.txt, UTF-8
  const char *encoding;   // iconv's name of the sample's encoding
  const char *mark = "";  // bytes written once before the repeated text
};

inline constexpr BenchInput BENCH_INPUTS[] = {
    {"ru-cp1251", "ru", "ru", "CP1251"},     {"ru-koi8r", "ru", "ru", "KOI8-R"},
    {"cs-latin2", "cs", "cs", "ISO-8859-2"}, {"pl-cp1250", "pl", "pl", "CP1250"},
    {"uk-cp1251", "uk", "uk", "CP1251"},     {"ru-utf8", "ru", "ru", "UTF-8"},
    {"en-utf8", "cs", "en", "UTF-8"},        {"zh-gbk", "zh", "zh_hans", "GBK"},
    {"zh-big5", "zh", "zh_hant", "BIG5"},    {"ru-utf16le", "ru", "ru", "UTF-16LE", "\xFF\xFE"},
};

inline constexpr size_t BENCH_SIZES[] = {1 << 10, 64 << 10, 1 << 20, 16 << 20};

inline std::string read_text(const std::string &source_dir, const char *name) {
  std::ifstream in(source_dir + "/bench/data/" + name + ".txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string read_fixture(const std::string &source_dir, const char *name) {
  std::ifstream in(source_dir + "/tests/fixtures/text/" + name + ".txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The position of the input labelled `label` in BENCH_INPUTS.
constexpr size_t input_index(const char *label) {
  for (size_t i = 0; i < std::size(BENCH_INPUTS); i++) {
    const char *a = BENCH_INPUTS[i].label;
    const char *b = label;
    while (*a != '\0' && *a == *b) {
      a++;
      b++;
    }
    if (*a == *b) return i;
  }
  throw "no benchmark input of that label";
}

// `utf8` in encoding `to`; empty if iconv lacks the encoding.
inline Bytes iconv_encode(const std::string &utf8, const char *to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  Bytes out(utf8.size() * 4 + 16);
  char *in = const_cast<char *>(utf8.data());
  size_t in_left = utf8.size();
  char *outp = reinterpret_cast<char *>(out.data());
  size_t out_left = out.size();
  const size_t converted = iconv(cd, &in, &in_left, &outp, &out_left);
  iconv_close(cd);
  if (converted == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - out_left);
  return out;
}

// The longest start of `utf8` that ends at a character boundary and whose
// encoding in `to` takes at most `room` bytes.
inline Bytes encoded_start(const std::string &utf8, const char *to, size_t room) {
  Bytes best;
  for (size_t end = 1; end <= utf8.size(); end++) {
    const bool boundary = end == utf8.size() || (static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80;
    if (!boundary) continue;
    Bytes encoded = iconv_encode(utf8.substr(0, end), to);
    if (encoded.size() > room) break;
    best = std::move(encoded);
  }
  return best;
}

// The mark and the text repeated to `size` bytes in all (empty if iconv
// lacks the encoding).  Text in 16-bit units comes with its byte-order
// mark, as the programs that write it save it.  The last repetition stops
// at a character boundary and spaces fill the rest, so that no sample ends
// inside a character (which would rightly make it invalid in a multibyte
// encoding and send it down another path).
inline Bytes bench_sample(const std::string &source_dir, const BenchInput &input, size_t size) {
  const std::string utf8 = read_text(source_dir, input.text);
  const Bytes text = iconv_encode(utf8, input.encoding);
  const Bytes space = iconv_encode(" ", input.encoding);
  if (text.empty() || space.empty()) return {};
  const size_t mark_size = std::char_traits<char>::length(input.mark);
  Bytes sample(input.mark, input.mark + mark_size);
  sample.reserve(size);
  while (size - sample.size() >= text.size()) sample.insert(sample.end(), text.begin(), text.end());
  const Bytes tail = encoded_start(utf8, input.encoding, size - sample.size());
  sample.insert(sample.end(), tail.begin(), tail.end());
  while (size - sample.size() >= space.size()) sample.insert(sample.end(), space.begin(), space.end());
  sample.resize(size, ' ');
  return sample;
}

}  // namespace zuva_bench

#endif  // ZUVA_BENCH_INPUTS_H

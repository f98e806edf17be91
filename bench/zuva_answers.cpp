// Prints the library's answer for a large, fixed set of samples: every
// committed text (benchmark data and test fixtures) in every 8-bit charset
// that a language is written in and in the multibyte forms, at many lengths, with line
// ends, binary noise, box drawing and quoted-printable mixed in, and a
// deterministic stream of random samples, each analysed by every language
// under several option sets.  One line per analysis: the charset, the
// surface, the error code, and for the in-place analysis the new length
// and a hash of the rewritten buffer.
//
// Speed work must not change a single answer: record this output before
// a change, and compare it after.  LOOP (portable, sse2 or avx2) makes the
// analysis use that form of its loops at most; every form must give the
// same output.  A form that this build or processor lacks exits with
// NOT_RUNNABLE, saying so.  --refined takes the refined decisions in
// every analysis instead of the classic ones.  --auto gives every sample
// to one "auto" analyser instead, in the refined decisions, and adds to
// each line the language it decided on and, for the analysis of the
// constant buffer, every candidate with its confidence: the road that the
// command takes, whose answers and confidences a change of the code's
// structure must keep.  --trained prints, instead of the answers of the
// languages of the first digests on their texts, those of the languages
// trained since and every language's answers on their texts.
//
//   zuva_answers SOURCE_DIR [LOOP] [--refined] [--trained] | [--auto] > answers.txt

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "core/cpu.h"
#include "encoders.h"
#include "zuva.h"

namespace {

using Bytes = std::string;

Bytes read_file(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::u32string decode_utf8(const Bytes &utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < utf8.size(); k++)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Through the library's own map; a character that the charset lacks
// becomes '?'.
Bytes encode_mapped(const std::u32string &text, int32_t charset) {
  std::array<uint32_t, 256> map{};
  zuva_charset_ucs2_map(charset, map.data());
  Bytes out;
  for (char32_t cp : text) {
    unsigned byte = 0;
    while (byte < 256 && map[byte] != cp) byte++;
    out.push_back(static_cast<char>(byte < 256 ? byte : '?'));
  }
  return out;
}

Bytes encode_iconv(const Bytes &utf8, const char *to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  Bytes out(utf8.size() * 4 + 16, '\0');
  char *in = const_cast<char *>(utf8.data());
  size_t in_left = utf8.size();
  char *outp = out.data();
  size_t out_left = out.size();
  iconv(cd, &in, &in_left, &outp, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

Bytes with_crlf(const Bytes &text, bool cr_only) {
  Bytes out;
  for (char c : text) {
    if (c == '\n') {
      out.push_back('\r');
      if (cr_only) continue;
    }
    out.push_back(c);
  }
  return out;
}

// A small deterministic generator, the same on every machine.
struct Random {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
  uint32_t below(uint32_t n) { return next() % n; }
};

// Sprinkles `n` bytes drawn from `pool` over the text.
Bytes sprinkle(Bytes text, Random &random, size_t n, const Bytes &pool) {
  if (text.empty()) return text;
  for (size_t k = 0; k < n; k++)
    text[random.below(static_cast<uint32_t>(text.size()))] =
        pool[random.below(static_cast<uint32_t>(pool.size()))];
  return text;
}

// Lines of box drawing: runs of the horizontal bytes of the DOS and KOI8
// frames and lone vertical bytes between spaces.
Bytes framed(const Bytes &text) {
  Bytes out = "\xDA\xC4\xC4\xC4\xC4\xBF \x80\x80\x80\xA0\xA0\n";
  size_t line = 0;
  for (char c : text) {
    if (c == '\n') {
      out += (line++ % 2 == 0) ? " \xB3\n" : " \x81 \xBA\n";
      continue;
    }
    out.push_back(c);
  }
  out += "\xC0\xCD\xCD\xCD\xD9 \xC4\xC4\n";
  return out;
}

Bytes repeated(const Bytes &text, size_t size) {
  Bytes sample(size, '\0');
  for (size_t i = 0; i < size; i++) sample[i] = text[i % text.size()];
  return sample;
}

uint64_t fnv1a(const unsigned char *p, size_t n) {
  uint64_t h = 14695981039346656037ULL;
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ULL;
  return h;
}

struct Options {
  const char *name;
  int32_t ambiguity = 0;
  int32_t filtering = 1;
  int32_t multibyte = 1;
  int32_t strictness = 1;
  int32_t interpreted = 1;
  int32_t garbage = 1;
  double threshold = 1.4142;
  uint32_t significant = 10;
};

const Options OPTION_SETS[] = {
    {"default"},
    {"ambiguous", 1},
    {"unfiltered", 0, 0},
    {"single", 0, 1, 0},
    {"lenient", 1, 1, 1, 0, 1, 0, 1.0, 1},
    {"strict", 0, 1, 1, 1, 0, 1, 2.0, 40},
};

// Whether every analysis takes the refined decisions (--refined).
bool refined_decisions = false;
// The languages whose answers tests/answers.md5 and answers_refined.md5
// hold, those the library had before it learnt languages from text: the
// digests of their answers on their texts stay those of then.  The answers
// of the languages added since, and every language's answers on their
// texts, are the trained digests' (--trained).
constexpr const char *DIGEST_LANGUAGES[] = {"be", "bg", "cs", "et", "hr", "hu",      "lt",      "lv", "pl",
                                            "ru", "sk", "sl", "uk", "zh", "zh_hans", "zh_hant", "__"};
bool trained_digest = false;
// Whether the samples being analysed are the trained digests' whatever the
// language: those of their texts and charsets.
bool trained_samples = false;
// Whether one "auto" analyser takes every sample, its candidates printed
// (--auto).
bool auto_language = false;

void apply(ZuvaAnalyserState *analyser, const Options &o) {
  zuva_set_refined(analyser, refined_decisions ? 1 : 0);
  zuva_set_ambiguity(analyser, o.ambiguity);
  zuva_set_filtering(analyser, o.filtering);
  zuva_set_multibyte(analyser, o.multibyte);
  zuva_set_termination_strictness(analyser, o.strictness);
  zuva_set_interpreted_surfaces(analyser, o.interpreted);
  zuva_set_garbage_test(analyser, o.garbage);
  zuva_set_threshold(analyser, o.threshold);
  zuva_set_significant(analyser, o.significant);
}

struct Analysers {
  std::vector<ZuvaAnalyserState *> all;
  std::vector<std::string> names;
  Analysers() {
    if (auto_language) {
      all.push_back(zuva_analyser_alloc("auto"));
      names.emplace_back("auto");
      return;
    }
    uint32_t n = 0;
    const char **codes = zuva_get_languages(&n);
    for (uint32_t i = 0; i < n; i++) {
      all.push_back(zuva_analyser_alloc(codes[i]));
      names.emplace_back(codes[i]);
    }
    free(codes);
  }
  ~Analysers() {
    for (ZuvaAnalyserState *a : all) zuva_analyser_free(a);
  }
};

// The language that an "auto" analysis decided on and, when asked, its
// candidates; the confidences to nine decimals, far finer than any
// change of the models would leave alone.
void print_language_and_candidates(const ZuvaAnalyserState *analyser, bool with_candidates) {
  const char *language = zuva_get_detected_language(analyser);
  std::printf(" lang=%s", language != nullptr ? language : "-");
  if (!with_candidates) return;
  const uint32_t n = zuva_get_candidates(analyser, nullptr, 0);
  std::vector<ZuvaCandidate> candidates(n);
  zuva_get_candidates(analyser, candidates.data(), n);
  for (const ZuvaCandidate &c : candidates)
    std::printf(" %d/%u/%.9f/%s", c.charset, c.surface, c.confidence, c.language);
}

bool is_digest_language(const std::string &code) {
  return std::any_of(std::begin(DIGEST_LANGUAGES), std::end(DIGEST_LANGUAGES),
                     [&](const char *listed) { return code == listed; });
}

// The language of a committed text, from a sample's id ("text/ro:..."),
// or empty for another sample.
std::string text_language(const std::string &id) {
  const std::string prefix = "text/";
  if (id.compare(0, prefix.size(), prefix) != 0) return "";
  return id.substr(prefix.size(), id.find(':') - prefix.size());
}

// Whether the line of language `lang` on the sample being analysed
// belongs to the digest being written: one analyser of "auto" writes
// every line.
bool in_digest(const std::string &lang) {
  if (auto_language) return true;
  const bool old = is_digest_language(lang) && !trained_samples;
  return old != trained_digest;
}

void print_answer(const std::string &id, const std::string &lang, const char *options, char mode,
                  ZuvaEncoding e, ZuvaAnalyserState *analyser, const Bytes *rewritten, uint32_t size) {
  if (!in_digest(lang)) return;
  std::printf("%s %s %s %c cs=%d sf=%u err=%d", id.c_str(), lang.c_str(), options, mode, e.charset, e.surface,
              zuva_errno(analyser));
  if (rewritten != nullptr) {
    std::printf(" hash=%016llx", static_cast<unsigned long long>(fnv1a(
                                     reinterpret_cast<const unsigned char *>(rewritten->data()), size)));
  }
  if (auto_language) print_language_and_candidates(analyser, rewritten == nullptr);
  std::printf("\n");
}

// Both entry points, every language, the option sets given.
void analyse_everywhere(Analysers &analysers, const std::string &id, const Bytes &sample,
                        size_t option_sets) {
  const auto size = static_cast<uint32_t>(sample.size());
  for (size_t l = 0; l < analysers.all.size(); l++) {
    ZuvaAnalyserState *analyser = analysers.all[l];
    for (size_t o = 0; o < option_sets; o++) {
      apply(analyser, OPTION_SETS[o]);
      const ZuvaEncoding c =
          zuva_analyse_const(analyser, reinterpret_cast<const unsigned char *>(sample.data()), size);
      print_answer(id, analysers.names[l], OPTION_SETS[o].name, 'c', c, analyser, nullptr, 0);
      Bytes copy = sample;
      const ZuvaEncoding w = zuva_analyse(analyser, reinterpret_cast<unsigned char *>(copy.data()), size);
      print_answer(id, analysers.names[l], OPTION_SETS[o].name, 'w', w, analyser, &copy, size);
    }
  }
}

struct Encoded {
  std::string name;
  Bytes bytes;
  // In a charset that only the languages trained since the first digests
  // are written in.
  bool trained_charset = false;
};

// Whether a language of the registry is written in the charset: the 8-bit
// charsets that an analysis can answer.  A charset of the catalogue that
// no language claims yet adds no samples, so that it leaves the answers,
// and the noise drawn for the samples after it, as they were.
bool written_by_a_language(int32_t charset, bool digest_languages_only = false) {
  uint32_t nlanguages = 0;
  const char **codes = zuva_get_languages(&nlanguages);
  bool found = false;
  for (uint32_t l = 0; l < nlanguages && !found; l++) {
    if (digest_languages_only && !is_digest_language(codes[l])) continue;
    uint32_t ncharsets = 0;
    int32_t *ids = zuva_get_language_charsets(codes[l], &ncharsets);
    found = std::find(ids, ids + ncharsets, charset) != ids + ncharsets;
    zuva_free(ids);
  }
  free(codes);
  return found;
}

std::vector<Encoded> encodings_of(const Bytes &utf8) {
  std::vector<Encoded> out;
  const std::u32string text = decode_utf8(utf8);
  for (int32_t cs = 0; cs < static_cast<int32_t>(zuva_number_of_charsets()); cs++) {
    if (zuva_charset_has_ucs2_map(cs) == 0 || !written_by_a_language(cs)) continue;
    out.push_back({zuva_charset_name(cs, ZUVA_NAME_STYLE_ZUVA), encode_mapped(text, cs),
                   !written_by_a_language(cs, true)});
  }
  out.push_back({"utf8", utf8});
  out.push_back({"utf8bom", "\xEF\xBB\xBF" + utf8});
  for (const char *to : {"UTF-16LE", "UTF-16BE", "UTF-16", "UTF-32BE", "UTF-32LE", "UTF-7", "GBK", "BIG5"}) {
    Bytes bytes = encode_iconv(utf8, to);
    if (!bytes.empty()) out.push_back({to, bytes});
  }
  const Bytes gbk = encode_iconv(utf8, "GBK");
  if (!gbk.empty()) out.push_back({"hz", zuva_test::encode_hz(gbk)});
  return out;
}

// The lengths at which a text is cut: short prefixes, where every rule
// about ends and minimum counts bites, and a few longer ones.
std::vector<size_t> cut_lengths(size_t full) {
  std::vector<size_t> lengths;
  for (size_t a = 1, b = 2; a < full; b = a + b, a = b - a) lengths.push_back(a);
  for (size_t n : {size_t{17}, size_t{33}, size_t{100}, size_t{257}, size_t{513}})
    if (n < full) lengths.push_back(n);
  lengths.push_back(full);
  return lengths;
}

void texts(Analysers &analysers, const std::filesystem::path &source) {
  std::vector<std::filesystem::path> files;
  for (const char *dir : {"bench/data", "tests/fixtures/text"})
    for (const auto &entry : std::filesystem::directory_iterator(source / dir))
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  Random shared_random{42};
  const Bytes binary_pool("\x00\x01\x02\x05\x0B\x0E\x1B\x1F\x7F", 9);
  const Bytes high_pool = "\x80\x81\x9A\xA0\xB3\xC4\xCD\xE0\xF0\xFE\xFF";
  for (const auto &file : files) {
    const std::string stem = file.parent_path().filename().string() + "/" + file.stem().string();
    const Bytes utf8 = read_file(file);
    const std::string language = text_language(stem + ":");
    const bool trained_text = !language.empty() && !is_digest_language(language);
    for (const Encoded &enc : encodings_of(utf8)) {
      const std::string base = stem + ":" + enc.name;
      // The texts and charsets of the languages trained since the first
      // digests draw their noise from streams of their own, so that the
      // others' noise stays what those digests hold.
      trained_samples = trained_text || enc.trained_charset;
      Random own{fnv1a(reinterpret_cast<const unsigned char *>(base.data()), base.size())};
      Random &random = trained_samples ? own : shared_random;
      for (size_t n : cut_lengths(enc.bytes.size()))
        analyse_everywhere(analysers, base + ":cut" + std::to_string(n), enc.bytes.substr(0, n),
                           n == enc.bytes.size() ? std::size(OPTION_SETS) : 2);
      analyse_everywhere(analysers, base + ":crlf", with_crlf(enc.bytes, false), 2);
      analyse_everywhere(analysers, base + ":cr", with_crlf(enc.bytes, true), 1);
      analyse_everywhere(analysers, base + ":framed", framed(enc.bytes), 3);
      analyse_everywhere(analysers, base + ":qp", zuva_test::encode_quoted_printable(enc.bytes), 3);
      analyse_everywhere(analysers, base + ":qpcrlf",
                         with_crlf(zuva_test::encode_quoted_printable(enc.bytes), false), 1);
      for (size_t noise : {size_t{1}, size_t{3}, size_t{20}}) {
        analyse_everywhere(analysers, base + ":bin" + std::to_string(noise),
                           sprinkle(enc.bytes, random, noise, binary_pool), 3);
        analyse_everywhere(analysers, base + ":high" + std::to_string(noise),
                           sprinkle(enc.bytes, random, noise, high_pool), 2);
      }
      analyse_everywhere(analysers, base + ":64k", repeated(enc.bytes, 64 << 10), 1);
    }
  }
  trained_samples = false;
}

// Random samples of several byte mixes and lengths.
void random_samples(Analysers &analysers) {
  Random random{7};
  const char *const mixes[] = {"any", "ascii+high", "text+binary", "utf8ish", "pairs"};
  for (size_t mix = 0; mix < std::size(mixes); mix++) {
    for (size_t k = 0; k < 400; k++) {
      const size_t size = 1 + random.below(k < 300 ? 64 : 4096);
      Bytes sample(size, '\0');
      for (size_t i = 0; i < size; i++) {
        const uint32_t r = random.next();
        unsigned char c = 0;
        switch (mix) {
          case 0:
            c = static_cast<unsigned char>(r);
            break;
          case 1:
            c = static_cast<unsigned char>(r % 4 == 0 ? 0x80 + (r >> 8) % 128 : 0x20 + (r >> 8) % 95);
            break;
          case 2:
            c = static_cast<unsigned char>(r % 16 == 0  ? (r >> 8) % 32
                                           : r % 3 == 0 ? 0x80 + (r >> 8) % 128
                                                        : 'a' + (r >> 8) % 26);
            break;
          case 3:
            c = static_cast<unsigned char>(r % 3 == 0   ? 0xC0 + (r >> 8) % 64
                                           : r % 3 == 1 ? 0x80 + (r >> 8) % 64
                                                        : ' ' + (r >> 8) % 95);
            break;
          default:
            c = static_cast<unsigned char>(r % 5 == 0 ? ' ' : r % 7 == 0 ? '\n' : 0xA0 + (r >> 8) % 96);
            break;
        }
        sample[i] = static_cast<char>(c);
      }
      analyse_everywhere(analysers, std::string("random:") + mixes[mix] + ":" + std::to_string(k), sample,
                         k % 10 == 0 ? std::size(OPTION_SETS) : 1);
    }
  }
}

// The benchmark's own buffers: every language at the smaller sizes, the
// input's language at all of them.
void benchmark_inputs(Analysers &analysers, const std::string &source) {
  for (const zuva_bench::BenchInput &input : zuva_bench::BENCH_INPUTS) {
    for (size_t size : zuva_bench::BENCH_SIZES) {
      const zuva_bench::Bytes sample = zuva_bench::bench_sample(source, input, size);
      const std::string id = std::string("bench:") + input.label + ":" + std::to_string(size);
      if (size <= (1 << 20)) {
        analyse_everywhere(analysers, id, Bytes(sample.begin(), sample.end()), 1);
        continue;
      }
      const char *language = auto_language ? "auto" : input.language;
      ZuvaAnalyserState *analyser = zuva_analyser_alloc(language);
      apply(analyser, OPTION_SETS[0]);
      const ZuvaEncoding e = zuva_analyse_const(analyser, sample.data(), static_cast<uint32_t>(size));
      print_answer(id, language, "default", 'c', e, analyser, nullptr, 0);
      zuva_analyser_free(analyser);
    }
  }
}

constexpr int NOT_RUNNABLE = 3;

// The loop kind named `name`, or null.
const LoopKind *loop_kind_named(const char *name) {
  for (const LoopKind &kind : ALL_LOOP_KINDS)
    if (std::strcmp(loop_kind_name(kind), name) == 0) return &kind;
  return nullptr;
}

// Removes `name` from `args`; whether it was there.
bool take_switch(std::vector<const char *> &args, const char *name) {
  const auto found =
      std::find_if(args.begin(), args.end(), [name](const char *arg) { return std::strcmp(arg, name) == 0; });
  if (found == args.end()) return false;
  args.erase(found);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<const char *> args(argv + 1, argv + argc);
  refined_decisions = take_switch(args, "--refined");
  auto_language = take_switch(args, "--auto");
  trained_digest = take_switch(args, "--trained");
  if (refined_decisions && auto_language) args.clear();  // one or the other: the usage below
  if (trained_digest && auto_language) args.clear();
  refined_decisions = refined_decisions || auto_language;
  const LoopKind *loop = args.size() == 2 ? loop_kind_named(args[1]) : nullptr;
  if ((args.size() != 1 && args.size() != 2) || (args.size() == 2 && loop == nullptr)) {
    std::fprintf(stderr,
                 "usage: zuva_answers SOURCE_DIR [portable|sse2|avx2] [--refined] [--trained] | [--auto]\n");
    return 2;
  }
  if (loop != nullptr && !is_runnable(*loop)) {
    std::fprintf(stderr, "zuva_answers: this build or processor has no %s loops\n", loop_kind_name(*loop));
    return NOT_RUNNABLE;
  }
  if (loop != nullptr) force_loop_kind(*loop);
  Analysers analysers;
  benchmark_inputs(analysers, args[0]);
  texts(analysers, args[0]);
  random_samples(analysers);
  return 0;
}

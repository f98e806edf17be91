// zuva --in-place on one file in a scratch directory.  The first two bytes
// of the input choose the language and the options, and whether the file
// has a second name and an older backup; the rest is the file.  Whatever
// the bytes, the run leaves the file as it was or holds exactly the
// library's conversion of it; a file that is UTF-8 already is never read
// as anything else; a weak answer converts only when forced; binary data
// never converts; a UTF-8 byte-order mark stays unless dropped; the backup
// holds the original when the file changed and is untouched otherwise;
// the second name keeps the original; and nothing else is left in the
// directory.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_support.h"
#include "zuva.h"

namespace {

using zuva_fuzz::Bytes;
using zuva_fuzz::require;

constexpr const char *LANGUAGES[] = {"ru", "cs", "auto", "zh", "sk", "uk", "pl", "__"};

// The first header byte: the language in its low three bits, then options.
constexpr uint8_t LF = 0x08, BACKUP = 0x10, CLASSIC = 0x20, FORCE = 0x40, ANY_CONFIDENCE = 0x80;
// The second header byte.
constexpr uint8_t SECOND_NAME = 0x01, BREAK_LINKS = 0x02, OLDER_BACKUP = 0x04, NO_INTERPRETED = 0x08,
                  LENIENT_END = 0x10, READ_LIMIT = 0x20, DROP_BOM = 0x40;

// The --read-limit that READ_LIMIT sets: a file longer than this is not
// converted at all.
constexpr size_t READ_LIMIT_BYTES = 64;

constexpr const char OLDER_BACKUP_TEXT[] = "an older backup\n";

struct Case {
  const char *language;
  uint8_t options;
  uint8_t more;
  Bytes text;

  bool has(uint8_t bit) const { return (options & bit) != 0; }
  bool has_more(uint8_t bit) const { return (more & bit) != 0; }
};

// What the run must do: its exit status, and the file's text afterwards.
struct Expected {
  int status;
  Bytes text;
};

std::vector<std::string> arguments_for(const Case &c, const std::string &path) {
  std::vector<std::string> arguments{"zuva", "-L", c.language, "--in-place"};
  if (c.has(LF)) arguments.emplace_back("--lf");
  if (c.has(BACKUP)) arguments.emplace_back("--backup");
  if (c.has(CLASSIC)) arguments.emplace_back("--classic");
  if (c.has(FORCE)) arguments.emplace_back("--force");
  if (c.has(ANY_CONFIDENCE)) arguments.emplace_back("--min-confidence=0");
  if (c.has_more(BREAK_LINKS)) arguments.emplace_back("--break-links");
  if (c.has_more(NO_INTERPRETED)) arguments.emplace_back("--no-interpreted-surfaces");
  if (c.has_more(LENIENT_END)) arguments.emplace_back("--lenient-end");
  if (c.has_more(READ_LIMIT)) arguments.push_back("--read-limit=" + std::to_string(READ_LIMIT_BYTES));
  if (c.has_more(DROP_BOM)) arguments.emplace_back("--drop-bom");
  arguments.push_back(path);
  return arguments;
}

// The bytes of `text` for the library, which takes no null pointer even
// for nothing.
const unsigned char *bytes_of(const Bytes &text) {
  static const unsigned char nothing = 0;
  return text.empty() ? &nothing : text.data();
}

// The library's UTF-8 conversion of `text` under `flags`, or nothing when
// it is not UTF-8.
std::optional<Bytes> from_utf8(const Bytes &text, uint32_t flags) {
  unsigned char *out = nullptr;
  uint32_t size = 0;
  if (zuva_convert_to_utf8(zuva_name_to_charset("UTF-8"), 0, bytes_of(text),
                           static_cast<uint32_t>(text.size()), flags, &out, &size,
                           nullptr) != ZUVA_CONVERT_OK)
    return std::nullopt;
  Bytes converted(out, out + size);
  free(out);
  return converted;
}

std::string_view view_of(const Bytes &text) {
  return {reinterpret_cast<const char *>(text.data()), text.size()};
}

bool starts_with_utf8_mark(const Bytes &text) { return view_of(text).substr(0, 3) == "\xEF\xBB\xBF"; }

// The conversion's flags: LF line ends with --lf, and a UTF-8 mark kept
// unless --drop-bom.
uint32_t flags_for(const Case &c) {
  const bool keep_mark = starts_with_utf8_mark(c.text) && !c.has_more(DROP_BOM);
  return (c.has(LF) ? ZUVA_CONVERT_LF : 0) | (keep_mark ? ZUVA_CONVERT_KEEP_BOM : 0);
}

// Text that is UTF-8 already: well-formed (it converts to itself), not
// empty and without a NUL byte.
bool already_utf8(const Bytes &text) {
  if (text.empty() || memchr(text.data(), 0, text.size()) != nullptr) return false;
  return from_utf8(text, ZUVA_CONVERT_KEEP_BOM) == text;
}

ZuvaAnalyserState *analyser_for(const Case &c) {
  static ZuvaAnalyserState *analysers[std::size(LANGUAGES)] = {};
  const size_t index = static_cast<size_t>(std::find(std::begin(LANGUAGES), std::end(LANGUAGES), c.language) -
                                           std::begin(LANGUAGES));
  if (analysers[index] == nullptr) analysers[index] = zuva_analyser_alloc(c.language);
  ZuvaAnalyserState *analyser = analysers[index];
  zuva_set_refined(analyser, c.has(CLASSIC) ? 0 : 1);
  zuva_set_interpreted_surfaces(analyser, c.has_more(NO_INTERPRETED) ? 0 : 1);
  zuva_set_termination_strictness(analyser, c.has_more(LENIENT_END) ? 0 : 1);
  return analyser;
}

// What the analysis and the conversion make of text that is not UTF-8.
Expected analysed(const Case &c) {
  ZuvaAnalyserState *analyser = analyser_for(c);
  unsigned char *out = nullptr;
  uint32_t size = 0;
  uint32_t offset = 0;
  ZuvaEncoding found{};
  const ZuvaConvertError error =
      zuva_analyse_and_convert_to_utf8(analyser, bytes_of(c.text), static_cast<uint32_t>(c.text.size()),
                                       flags_for(c), &found, &out, &size, &offset);
  const Bytes converted(out, out + size);
  free(out);
  if (error == ZUVA_CONVERT_ENOANSWER) return {zuva_cli::EXIT_SOME_UNRECOGNISED, c.text};
  ZuvaCandidate answer{};
  const bool answered = zuva_get_candidates(analyser, &answer, 1) > 0;
  const double limit = c.has(ANY_CONFIDENCE) ? 0.0 : zuva_cli::DEFAULT_MIN_CONFIDENCE;
  const bool weak = !answered || answer.confidence < limit;
  // Binary data, which no answer or only a weak one explains, stays as it
  // is, forced or not.
  if (weak && zuva_cli::is_binary(view_of(c.text))) return {zuva_cli::EXIT_SOME_UNRECOGNISED, c.text};
  if (error != ZUVA_CONVERT_OK) return {zuva_cli::EXIT_TROUBLE, c.text};
  require(answered, "an answer is the first candidate");
  if (!c.has(FORCE) && weak) return {zuva_cli::EXIT_SOME_UNRECOGNISED, c.text};
  return {zuva_cli::EXIT_ALL_RECOGNISED, converted};
}

Expected expected_for(const Case &c) {
  if (c.has_more(SECOND_NAME) && !c.has_more(BREAK_LINKS)) return {zuva_cli::EXIT_TROUBLE, c.text};
  if (c.has_more(READ_LIMIT) && c.text.size() > READ_LIMIT_BYTES) return {zuva_cli::EXIT_TROUBLE, c.text};
  if (!already_utf8(c.text)) return analysed(c);
  // UTF-8 changes only in its line ends with --lf and in its mark with
  // --drop-bom.
  const bool drops_mark = c.has_more(DROP_BOM) && starts_with_utf8_mark(c.text);
  if (!c.has(LF) && !drops_mark) return {zuva_cli::EXIT_ALL_RECOGNISED, c.text};
  const std::optional<Bytes> changed = from_utf8(c.text, flags_for(c));
  require(changed.has_value(), "UTF-8 converts to UTF-8");
  return {zuva_cli::EXIT_ALL_RECOGNISED, *changed};
}

Bytes text_of(const char *text) { return Bytes(text, text + strlen(text)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zuva_fuzz::InputHeader header(data, size);
  Case c;
  c.options = header.next();
  c.more = header.next();
  c.language = LANGUAGES[c.options % std::size(LANGUAGES)];
  c.text.assign(header.rest(), header.rest() + header.rest_size());

  zuva_fuzz::clear_scratch();
  const std::string file = zuva_fuzz::scratch_path("f");
  const std::string second = zuva_fuzz::scratch_path("g");
  const std::string backup = file + zuva_cli::DEFAULT_BACKUP_SUFFIX;
  zuva_fuzz::write_file(file, c.text.data(), c.text.size());
  if (c.has_more(SECOND_NAME)) require(link(file.c_str(), second.c_str()) == 0, "a second name can be made");
  const Bytes older = text_of(OLDER_BACKUP_TEXT);
  if (c.has_more(OLDER_BACKUP)) zuva_fuzz::write_file(backup, older.data(), older.size());

  const Expected expected = expected_for(c);
  const int status = zuva_fuzz::run_command(arguments_for(c, file));
  require(status == expected.status, "the exit status is the one the outcome calls for");
  const Bytes now = zuva_fuzz::read_file(file);
  require(now == expected.text, "the file is as it was or holds the library's conversion");

  const bool rewritten = now != c.text;
  size_t entries = 1;
  if (c.has_more(SECOND_NAME)) {
    require(zuva_fuzz::read_file(second) == c.text, "the second name keeps the original");
    entries++;
  }
  if (rewritten && c.has(BACKUP)) {
    require(zuva_fuzz::read_file(backup) == c.text, "the backup holds the original");
    entries++;
  } else if (c.has_more(OLDER_BACKUP)) {
    require(zuva_fuzz::read_file(backup) == older, "an older backup stays when the file does not change");
    entries++;
  } else {
    require(!zuva_fuzz::exists(backup), "there is no backup when the file does not change");
  }
  require(zuva_fuzz::scratch_entries().size() == entries, "nothing else is left in the directory");
  return 0;
}

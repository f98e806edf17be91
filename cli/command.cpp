// The run of the zuva command over its arguments:
//
//   zuva [OPTION]... [FILE]...
//
// The options are parsed here and mapped onto the library's analyser;
// the language is found by language.cpp, the inputs are read by input.cpp
// and reported by report.cpp.  main.cpp calls run_command(), and so do the
// fuzz targets of the command.
#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli.h"

namespace zuva_cli {

namespace {

// The words in braces are filled in by help_text() from the library and the
// tool's limits.
constexpr const char *HELP_TEXT =
    "Usage: zuva [OPTION]... [FILE]...\n"
    "Guess the charset and surface of each FILE, in a known language or not.\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -L, --language=LANGUAGE     language of the text: its code in any case (ru,\n"
    "                              RU), a locale (ru_RU.UTF-8) or its English name\n"
    "                              (russian), or auto to have it guessed; by\n"
    "                              default from LC_ALL, LC_CTYPE or LANG, else auto:\n"
    "                              under C.UTF-8 or en_US.UTF-8 the language is\n"
    "                              guessed, as is normal, and nothing says so\n"
    "  -n, --name=STYLE            print the charset's name in STYLE and the surface:\n"
    "                              zuva, rfc1345, cstocs, iconv, mime or human; or\n"
    "                              codec, the name that iconv, Python and browsers\n"
    "                              decode by; with iconv and codec the name is the\n"
    "                              first word, the surface after a space\n"
    "      --json                  print one JSON object per file\n"
    "      --candidates[=N]        also print the N likeliest encodings (default\n"
    "                              {candidates}), each with its confidence; the count\n"
    "                              may also follow as a word (--candidates 3)\n"
    "      --double-utf8           for UTF-8 input, also tell whether it looks\n"
    "                              doubly encoded, and from which charsets\n"
    "  -r, --recursive             read the files under each directory FILE, in the\n"
    "                              order of their names, skipping the symbolic links,\n"
    "                              devices and FIFOs there; with no FILE, those under\n"
    "                              the working directory\n"
    "  -R, --dereference-recursive like -r, following every symbolic link\n"
    "      --read-limit=SIZE       read and analyse at most SIZE bytes of each input\n"
    "                              (suffixes K, M, G); by default all of a regular\n"
    "                              file up to {size_limit} bytes, and {stream_limit} of a pipe,\n"
    "                              a terminal or a device\n"
    "\n"
    "Conversion:\n"
    "      --to-utf8               write each FILE's text in UTF-8 to standard output,\n"
    "                              converted from the encoding found, with its\n"
    "                              surfaces undone (quoted-printable, byte order, the\n"
    "                              byte-order mark of UTF-16 and UTF-32); a UTF-8\n"
    "                              byte-order mark stays\n"
    "      --in-place              put each FILE's text in UTF-8 in its place: written\n"
    "                              to a temporary file, flushed, and renamed over the\n"
    "                              FILE only when all of it converted, with its owner,\n"
    "                              group, permissions and extended attributes (ACLs);\n"
    "                              a FILE that is UTF-8 already is not rewritten, and\n"
    "                              on any failure the FILE stays as it was\n"
    "      --backup[=SUFFIX]       with --in-place, keep each original as FILE and\n"
    "                              SUFFIX (~)\n"
    "      --break-links           with --in-place, also replace a FILE that has other\n"
    "                              names (hard links), which keep the old text\n"
    "      --lf                    write the line ends as LF\n"
    "      --drop-bom              drop a leading UTF-8 byte-order mark too\n"
    "      --min-confidence=X      an answer below confidence X (from 0 to 1) is\n"
    "                              weak: the report says so, and it converts nothing\n"
    "                              ({min_confidence})\n"
    "      --force                 convert by a weak answer too\n"
    "\n"
    "Analysis (refined decisions unless --classic):\n"
    "      --classic               decide as the classic analysis does, by byte\n"
    "                              statistics alone, without reading the sample\n"
    "                              through the charsets' Unicode maps\n"
    "      --no-multibyte          do not try the multibyte encodings\n"
    "      --no-interpreted-surfaces\n"
    "                              no quoted-printable decoding, no text mixed\n"
    "                              with binary data\n"
    "      --ambiguous             accept a close call between charsets that the\n"
    "                              sample cannot tell apart\n"
    "      --no-filter             do not blank binary noise and box drawing\n"
    "      --no-garbage-test       do not reject rare 8-bit characters\n"
    "      --lenient-end           accept multibyte text cut in a character\n"
    "      --significant=N         minimum number of significant characters ({significant})\n"
    "      --threshold=X           minimum ratio of the best rating to the second\n"
    "                              best, at least 1 ({threshold})\n"
    "\n"
    "  -v, --verbose               say on standard error which language the analysis\n"
    "                              takes and where it comes from\n"
    "  -l, --list=WHAT             list languages, charsets, aliases or surfaces\n"
    "  -h, --help                  show this help and exit\n"
    "  -V, --version               show the library's version and exit\n"
    "\n"
    "A file that holds NUL or other control bytes that no text holds, and that no\n"
    "encoding explains (or only weakly), is reported as \"Binary data\" (in JSON,\n"
    "\"binary\":true) and never converted; UTF-16 and UTF-32 text never is.\n"
    "\n"
    "Exit status: 0 when every file was recognised (and converted), 1 when one\n"
    "was not recognised or was binary data (or not converted for a weak answer),\n"
    "2 on a usage error or when a file could not be read, changed while it was\n"
    "read, or could not be converted or rewritten.\n";

enum LongOnlyOption : int {
  OPTION_JSON = 256,
  OPTION_DOUBLE_UTF8,
  OPTION_CLASSIC,
  OPTION_NO_MULTIBYTE,
  OPTION_NO_INTERPRETED_SURFACES,
  OPTION_AMBIGUOUS,
  OPTION_NO_FILTER,
  OPTION_NO_GARBAGE_TEST,
  OPTION_LENIENT_END,
  OPTION_SIGNIFICANT,
  OPTION_THRESHOLD,
  OPTION_READ_LIMIT,
  OPTION_CANDIDATES,
  OPTION_TO_UTF8,
  OPTION_IN_PLACE,
  OPTION_BACKUP,
  OPTION_LF,
  OPTION_DROP_BOM,
  OPTION_BREAK_LINKS,
  OPTION_MIN_CONFIDENCE,
  OPTION_FORCE,
};

// How many candidates --candidates prints when it says no number.
constexpr uint32_t DEFAULT_CANDIDATES = 5;

// A leading "-" returns the file names in order as option 1, so that
// options may follow files whatever POSIXLY_CORRECT says.
constexpr const char *SHORT_OPTIONS = "-L:n:l:hrRvV";

constexpr option LONG_OPTIONS[] = {
    {"language", required_argument, nullptr, 'L'},
    {"name", required_argument, nullptr, 'n'},
    {"list", required_argument, nullptr, 'l'},
    {"help", no_argument, nullptr, 'h'},
    {"verbose", no_argument, nullptr, 'v'},
    {"recursive", no_argument, nullptr, 'r'},
    {"dereference-recursive", no_argument, nullptr, 'R'},
    {"version", no_argument, nullptr, 'V'},
    {"json", no_argument, nullptr, OPTION_JSON},
    {"double-utf8", no_argument, nullptr, OPTION_DOUBLE_UTF8},
    {"classic", no_argument, nullptr, OPTION_CLASSIC},
    {"no-multibyte", no_argument, nullptr, OPTION_NO_MULTIBYTE},
    {"no-interpreted-surfaces", no_argument, nullptr, OPTION_NO_INTERPRETED_SURFACES},
    {"ambiguous", no_argument, nullptr, OPTION_AMBIGUOUS},
    {"no-filter", no_argument, nullptr, OPTION_NO_FILTER},
    {"no-garbage-test", no_argument, nullptr, OPTION_NO_GARBAGE_TEST},
    {"lenient-end", no_argument, nullptr, OPTION_LENIENT_END},
    {"significant", required_argument, nullptr, OPTION_SIGNIFICANT},
    {"threshold", required_argument, nullptr, OPTION_THRESHOLD},
    {"read-limit", required_argument, nullptr, OPTION_READ_LIMIT},
    {"candidates", optional_argument, nullptr, OPTION_CANDIDATES},
    {"to-utf8", no_argument, nullptr, OPTION_TO_UTF8},
    {"in-place", no_argument, nullptr, OPTION_IN_PLACE},
    {"backup", optional_argument, nullptr, OPTION_BACKUP},
    {"lf", no_argument, nullptr, OPTION_LF},
    {"drop-bom", no_argument, nullptr, OPTION_DROP_BOM},
    {"break-links", no_argument, nullptr, OPTION_BREAK_LINKS},
    {"min-confidence", required_argument, nullptr, OPTION_MIN_CONFIDENCE},
    {"force", no_argument, nullptr, OPTION_FORCE},
    {nullptr, 0, nullptr, 0},
};

// The analysis options as given; unset ones keep the library's defaults.
struct AnalysisOptions {
  bool classic = false;
  bool no_multibyte = false;
  bool no_interpreted_surfaces = false;
  bool ambiguous = false;
  bool no_filter = false;
  bool no_garbage_test = false;
  bool lenient_end = false;
  std::optional<std::string> significant;
  std::optional<std::string> threshold;
};

struct Options {
  std::optional<std::string> language;
  std::optional<std::string> list;
  bool help = false;
  bool verbose = false;
  bool version = false;
  ReportSettings report;
  // The option that chose the output format, as it would be written in
  // full ("--json", "--name=mime"), for messages about conflicts.
  std::optional<std::string> format_option;
  std::optional<std::string> read_limit;
  Recursion recursion = Recursion::NONE;
  ConvertSettings convert;
  AnalysisOptions analysis;
  std::vector<std::string> files;
};

// A usage error: its message, then a pointer to --help.
struct UsageError {
  std::string message;
};

// An empty message: getopt_long has already said what was wrong.
int usage_error(const std::string &message) {
  if (!message.empty()) warn(message);
  fputs("Try 'zuva --help' for more information.\n", stderr);
  return EXIT_TROUBLE;
}

// Each output option chooses the format; a second one that chooses
// otherwise would silently undo the first, so it is refused.
std::optional<UsageError> choose_format(Options &options, OutputFormat format, const std::string &option) {
  if (options.format_option && *options.format_option != option)
    return UsageError{"conflicting output options " + *options.format_option + " and " + option};
  options.format_option = option;
  options.report.format = format;
  return std::nullopt;
}

std::optional<UsageError> parse_name_style(const char *value, Options &options) {
  const std::optional<ZuvaNameStyle> style = find_name_style(value);
  options.report.codec_name = std::string_view(value) == CODEC_STYLE_NAME;
  if (!style && !options.report.codec_name)
    return UsageError{"unknown naming style '" + printable(value) +
                      "' (zuva, rfc1345, cstocs, iconv, mime, human or codec)"};
  if (style) options.report.name_style = *style;
  return choose_format(options, OutputFormat::NAME, std::string("--name=") + value);
}

std::string option_text(const char *name, const std::string &value);

// --candidates with no number, or with a count of at least 1.
std::optional<UsageError> parse_candidates(const char *value, Options &options) {
  if (value == nullptr) {
    options.report.candidates = DEFAULT_CANDIDATES;
    return std::nullopt;
  }
  uint32_t count = 0;
  const char *end = value + strlen(value);
  const std::from_chars_result parsed = std::from_chars(value, end, count);
  if (parsed.ec != std::errc() || parsed.ptr != end || count == 0)
    return UsageError{option_text("candidates", value) + ": not a number of at least 1"};
  options.report.candidates = count;
  return std::nullopt;
}

// --in-place wins over --to-utf8: both convert, one into the files.
void apply_convert_option(int option, const char *value, ConvertSettings &convert) {
  if (option == OPTION_TO_UTF8 && convert.mode == ConvertMode::NONE) convert.mode = ConvertMode::TO_OUTPUT;
  if (option == OPTION_IN_PLACE) convert.mode = ConvertMode::IN_PLACE;
  if (option == OPTION_BACKUP) convert.backup_suffix = value != nullptr ? value : DEFAULT_BACKUP_SUFFIX;
  if (option == OPTION_LF) convert.lf = true;
  if (option == OPTION_DROP_BOM) convert.drop_bom = true;
  if (option == OPTION_BREAK_LINKS) convert.break_links = true;
  if (option == OPTION_FORCE) convert.force = true;
}

// --min-confidence: a number from 0 to 1, the limit of the report and of
// the conversion alike.
std::optional<UsageError> parse_min_confidence(const char *value, Options &options) {
  double limit = 0;
  const char *end = value + strlen(value);
  const std::from_chars_result parsed = std::from_chars(value, end, limit);
  if (parsed.ec != std::errc() || parsed.ptr != end || !(limit >= 0 && limit <= 1))
    return UsageError{option_text("min-confidence", value) + ": not a number from 0 to 1"};
  options.report.min_confidence = options.convert.min_confidence = limit;
  return std::nullopt;
}

// Applies one option from getopt_long to `options`.
std::optional<UsageError> apply_option(int option, const char *value, Options &options) {
  AnalysisOptions &analysis = options.analysis;
  switch (option) {
    case 1:
      options.files.emplace_back(value);
      break;
    case 'L':
      options.language = value;
      break;
    case 'n':
      return parse_name_style(value, options);
    case 'l':
      options.list = value;
      break;
    case 'h':
      options.help = true;
      break;
    case 'v':
      options.verbose = true;
      break;
    case 'r':
      // -R given before -r still follows the links.
      options.recursion = std::max(options.recursion, Recursion::SKIP_LINKS);
      break;
    case 'R':
      options.recursion = Recursion::FOLLOW_LINKS;
      break;
    case 'V':
      options.version = true;
      break;
    case OPTION_JSON:
      return choose_format(options, OutputFormat::JSON, "--json");
    case OPTION_DOUBLE_UTF8:
      options.report.double_utf8 = true;
      break;
    case OPTION_CANDIDATES:
      return parse_candidates(value, options);
    case OPTION_CLASSIC:
      analysis.classic = true;
      break;
    case OPTION_NO_MULTIBYTE:
      analysis.no_multibyte = true;
      break;
    case OPTION_NO_INTERPRETED_SURFACES:
      analysis.no_interpreted_surfaces = true;
      break;
    case OPTION_AMBIGUOUS:
      analysis.ambiguous = true;
      break;
    case OPTION_NO_FILTER:
      analysis.no_filter = true;
      break;
    case OPTION_NO_GARBAGE_TEST:
      analysis.no_garbage_test = true;
      break;
    case OPTION_LENIENT_END:
      analysis.lenient_end = true;
      break;
    case OPTION_SIGNIFICANT:
      analysis.significant = value;
      break;
    case OPTION_THRESHOLD:
      analysis.threshold = value;
      break;
    case OPTION_READ_LIMIT:
      options.read_limit = value;
      break;
    case OPTION_TO_UTF8:
    case OPTION_IN_PLACE:
    case OPTION_BACKUP:
    case OPTION_LF:
    case OPTION_DROP_BOM:
    case OPTION_BREAK_LINKS:
    case OPTION_FORCE:
      apply_convert_option(option, value, options.convert);
      break;
    case OPTION_MIN_CONFIDENCE:
      return parse_min_confidence(value, options);
    default:
      return UsageError{};
  }
  return std::nullopt;
}

// getopt_long names the program after argv[0] in its messages; the tool's
// own messages say "zuva" however it was started.
char PROGRAM_NAME[] = "zuva";

bool is_whole_number(const char *text) { return *text != '\0' && strspn(text, "0123456789") == strlen(text); }

bool names_a_file(const char *path) {
  struct stat status {};
  return stat(path, &status) == 0;
}

// The count of "--candidates 3", written apart as people write counts: a
// whole number right after --candidates without "=N" is its count, taken
// from the arguments into *value.  Such a number could also name a file;
// when one of that name exists, the reading is refused rather than
// guessed.
std::optional<UsageError> take_separate_count(int argc, char **argv, const char **value) {
  if (*value != nullptr || optind >= argc || !is_whole_number(argv[optind])) return std::nullopt;
  const std::string count = printable(argv[optind]);
  if (names_a_file(argv[optind]))
    return UsageError{"--candidates " + count + ": a count, or a file named " + count +
                      "? Write --candidates=" + count + " for the count, or ./" + count + " for the file"};
  *value = argv[optind++];
  return std::nullopt;
}

std::optional<UsageError> parse_arguments(int argc, char **argv, Options &options) {
  argv[0] = PROGRAM_NAME;
  // 0 starts getopt afresh, so that a process may run the parser more
  // than once (the fuzz targets do).
  optind = 0;
  int option = 0;
  while ((option = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr)) != -1) {
    const char *value = optarg;
    if (option == OPTION_CANDIDATES)
      if (std::optional<UsageError> error = take_separate_count(argc, argv, &value)) return error;
    if (std::optional<UsageError> error = apply_option(option, value, options)) return error;
  }
  // Whatever follows "--" is a file name.
  for (int i = optind; i < argc; i++) options.files.emplace_back(argv[i]);
  return std::nullopt;
}

// ------------------------------------------------------------------
// Option values
// ------------------------------------------------------------------

// The whole of `text` as a number of type T, or nothing.  from_chars does
// not depend on the locale, takes no sign for unsigned types and no
// leading blanks.
template <typename T>
std::optional<T> parse_number(const std::string &text) {
  T value{};
  const char *end = text.data() + text.size();
  const std::from_chars_result parsed = std::from_chars(text.data(), end, value);
  if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  return value;
}

std::string option_text(const char *name, const std::string &value) {
  return std::string("--") + name + "=" + printable(value);
}

// The library's word on a value it refused.
std::string refusal(ZuvaAnalyserState *analyser, const char *name, const std::string &value) {
  return option_text(name, value) + ": " + zuva_strerror(analyser, zuva_errno(analyser));
}

std::optional<UsageError> set_significant(ZuvaAnalyserState *analyser, const std::string &text) {
  const std::optional<uint32_t> value = parse_number<uint32_t>(text);
  if (!value)
    return UsageError{option_text("significant", text) + ": not a whole number from 0 to 4294967295"};
  if (zuva_set_significant(analyser, *value) != ZUVA_EOK)
    return UsageError{refusal(analyser, "significant", text)};
  return std::nullopt;
}

std::optional<UsageError> set_threshold(ZuvaAnalyserState *analyser, const std::string &text) {
  const std::optional<double> value = parse_number<double>(text);
  if (!value) return UsageError{option_text("threshold", text) + ": not a number"};
  // An infinite threshold is a ratio that no rating reaches: every 8-bit
  // sample would come out as "No clear winner".
  if (!std::isfinite(*value))
    return UsageError{option_text("threshold", text) + ": " + zuva_strerror(analyser, ZUVA_EINVALUE) +
                      " (not a finite number)"};
  if (zuva_set_threshold(analyser, *value) != ZUVA_EOK)
    return UsageError{refusal(analyser, "threshold", text)};
  return std::nullopt;
}

std::optional<UsageError> configure(ZuvaAnalyserState *analyser, const AnalysisOptions &options) {
  // The command gives the best answer it can unless asked for the
  // library's default, classic decisions.
  zuva_set_refined(analyser, options.classic ? 0 : 1);
  if (options.no_multibyte) zuva_set_multibyte(analyser, 0);
  if (options.no_interpreted_surfaces) zuva_set_interpreted_surfaces(analyser, 0);
  if (options.ambiguous) zuva_set_ambiguity(analyser, 1);
  if (options.no_filter) zuva_set_filtering(analyser, 0);
  if (options.no_garbage_test) zuva_set_garbage_test(analyser, 0);
  if (options.lenient_end) zuva_set_termination_strictness(analyser, 0);
  if (options.significant)
    if (std::optional<UsageError> error = set_significant(analyser, *options.significant)) return error;
  if (options.threshold)
    if (std::optional<UsageError> error = set_threshold(analyser, *options.threshold)) return error;
  return std::nullopt;
}

// ------------------------------------------------------------------
// Sizes
// ------------------------------------------------------------------

struct SizeSuffix {
  char letter;
  unsigned shift;
};

inline constexpr SizeSuffix SIZE_SUFFIXES[] = {{'K', 10}, {'M', 20}, {'G', 30}};

// "64M" for 64 MiB: the largest suffix that divides `bytes`.
std::string size_text(uint64_t bytes) {
  for (auto suffix = std::rbegin(SIZE_SUFFIXES); suffix != std::rend(SIZE_SUFFIXES); ++suffix) {
    const uint64_t unit = uint64_t{1} << suffix->shift;
    if (bytes >= unit && bytes % unit == 0) return std::to_string(bytes / unit) + suffix->letter;
  }
  return std::to_string(bytes);
}

// A number of bytes, with an optional suffix K, M or G (in either case)
// for KiB, MiB or GiB.
std::optional<uint64_t> parse_size(std::string text) {
  unsigned shift = 0;
  for (const SizeSuffix &suffix : SIZE_SUFFIXES) {
    if (!text.empty() && (text.back() == suffix.letter || text.back() == suffix.letter - 'A' + 'a')) {
      shift = suffix.shift;
      text.pop_back();
      break;
    }
  }
  const std::optional<uint64_t> count = parse_number<uint64_t>(text);
  if (!count || *count > (UINT64_MAX >> shift)) return std::nullopt;
  return *count << shift;
}

// --read-limit sets the limit of every input; a size beyond what the
// library analyses at once means that much.
std::optional<UsageError> set_read_limit(const std::optional<std::string> &text, ReadLimits &limits) {
  if (!text) return std::nullopt;
  const std::optional<uint64_t> size = parse_size(*text);
  if (!size || *size == 0)
    return UsageError{option_text("read-limit", *text) +
                      ": not a size of at least 1 byte (such as 4096, 64K, 1G)"};
  limits.regular_file = limits.stream = static_cast<uint32_t>(std::min<uint64_t>(*size, SIZE_LIMIT));
  return std::nullopt;
}

// ------------------------------------------------------------------
// The language
// ------------------------------------------------------------------

std::optional<LanguageChoice> choose_language(const std::optional<std::string> &option) {
  if (!option) return language_from_locale();
  const std::optional<std::string> code = resolve_language(*option);
  if (!code) return std::nullopt;
  const std::string given = " (-L " + printable(*option) + ")";
  if (*code == AUTO_LANGUAGE) return LanguageChoice{*code, "guessing the language" + given};
  return LanguageChoice{*code, "the language is " + *code + given};
}

// "1.4142": the shortest text that reads back as `value`.
std::string number_text(double value) {
  char text[32];
  const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, written.ptr);
}

std::string replaced(std::string text, const std::string &word, const std::string &by) {
  const size_t at = text.find(word);
  if (at != std::string::npos) text.replace(at, word.size(), by);
  return text;
}

// The help with the defaults of the library's analyser and the tool's
// limits filled in.
std::string help_text() {
  const Analyser analyser(zuva_analyser_alloc(NO_LANGUAGE));
  std::string text = HELP_TEXT;
  text = replaced(text, "{significant}", std::to_string(zuva_get_significant(analyser.get())));
  text = replaced(text, "{threshold}", number_text(zuva_get_threshold(analyser.get())));
  text = replaced(text, "{size_limit}", std::to_string(SIZE_LIMIT));
  text = replaced(text, "{candidates}", std::to_string(DEFAULT_CANDIDATES));
  text = replaced(text, "{min_confidence}", number_text(DEFAULT_MIN_CONFIDENCE));
  return replaced(text, "{stream_limit}", size_text(DEFAULT_STREAM_LIMIT));
}

std::string version_text() {
  return "zuva " + std::to_string(ZUVA_VERSION_MAJOR) + "." + std::to_string(ZUVA_VERSION_MINOR) + "." +
         std::to_string(ZUVA_VERSION_PATCH) + "\n";
}

// ------------------------------------------------------------------
// The run
// ------------------------------------------------------------------

// Sends what has been written to standard output; false when it cannot
// take it, said once.  A reader that has gone (`zuva * | head -1`) has
// asked for no more and needs no message.
bool flush_output() {
  static bool failed = false;
  if (failed) return false;
  if (fflush(stdout) == 0 && ferror(stdout) == 0) return true;
  failed = true;
  if (errno != EPIPE) warn(std::string("write error: ") + strerror(errno));
  return false;
}

int process_file(ZuvaAnalyserState *analyser, const Options &options, const ReportSettings &report,
                 const ReadLimits &limits, const std::string &path) {
  if (options.convert.mode != ConvertMode::NONE) return convert_file(analyser, options.convert, path, limits);
  std::string failure;
  std::optional<Input> input = read_input(path, limits, &failure);
  if (!input) {
    report_unreadable(analyser, report, path, failure);
    return EXIT_TROUBLE;
  }
  return report_analysis(analyser, report, path, *input);
}

bool is_directory(const std::string &path) {
  struct stat status {};
  return path != "-" && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Lines name their files when there can be more than one: several
// operands, or one directory read with -r.
bool names_files(const Options &options, const std::vector<std::string> &files) {
  if (files.size() != 1) return true;
  return options.recursion != Recursion::NONE && is_directory(files[0]);
}

// Each file's line goes out as soon as it is known, so that whatever stops
// the run later (a signal, a file that cannot be read) cannot take away the
// answers already found.
int analyse_files(ZuvaAnalyserState *analyser, const Options &options, const ReadLimits &limits) {
  std::vector<std::string> files = options.files;
  // -r without FILE reads the working directory, as grep does.
  if (files.empty() && options.recursion == Recursion::NONE) files.emplace_back("-");
  ReportSettings report = options.report;
  report.prefix_file_name = names_files(options, files);
  int status = EXIT_ALL_RECOGNISED;
  WalkActions actions;
  actions.file = [&](const std::string &path) {
    status = std::max(status, process_file(analyser, options, report, limits, path));
    return flush_output();
  };
  actions.problem = [&](const std::string &path, const std::string &reason) {
    report_unreadable(analyser, report, path, reason);
    status = EXIT_TROUBLE;
    return flush_output();
  };
  if (!walk_operands(files, options.recursion, actions)) return EXIT_TROUBLE;
  return status;
}

int analyse(const Options &options) {
  const std::optional<LanguageChoice> language = choose_language(options.language);
  if (!language)
    return usage_error("unknown language '" + printable(*options.language) + "'; the languages are " +
                       language_codes_text() + " (zuva --list=languages)");
  const Analyser analyser(zuva_analyser_alloc(language->code.c_str()));
  if (std::optional<UsageError> error = configure(analyser.get(), options.analysis))
    return usage_error(error->message);
  ReadLimits limits;
  if (std::optional<UsageError> error = set_read_limit(options.read_limit, limits))
    return usage_error(error->message);
  // Guessing the language is what most locales (C.UTF-8, en_US.UTF-8)
  // lead to, so it is said only when asked.
  if (options.verbose) warn(language->notice);
  return analyse_files(analyser.get(), options, limits);
}

int run(int argc, char **argv) {
  Options options;
  if (std::optional<UsageError> error = parse_arguments(argc, argv, options))
    return usage_error(error->message);
  if (options.help) {
    fputs(help_text().c_str(), stdout);
    return EXIT_ALL_RECOGNISED;
  }
  if (options.version) {
    fputs(version_text().c_str(), stdout);
    return EXIT_ALL_RECOGNISED;
  }
  if (options.list) {
    if (options.report.format == OutputFormat::NAME)
      return usage_error("--list takes no " + *options.format_option + ": it lists every name");
    if (!print_list(*options.list, options.report.format == OutputFormat::JSON))
      return usage_error("unknown list '" + printable(*options.list) +
                         "' (languages, charsets, aliases or surfaces)");
    return EXIT_ALL_RECOGNISED;
  }
  if (std::optional<std::string> conflict =
          conversion_conflict(options.convert,
                              options.format_option.has_value() || options.report.double_utf8 ||
                                  options.report.candidates.has_value(),
                              options.files))
    return usage_error(*conflict);
  return analyse(options);
}

}  // namespace

// A full disk or a closed pipe must not pass for success.
int run_command(int argc, char **argv) {
  const int status = run(argc, argv);
  return flush_output() ? status : EXIT_TROUBLE;
}

}  // namespace zuva_cli

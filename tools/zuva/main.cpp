// zuva: guesses the charset and surface of files in a known language.
//
//   zuva [OPTION]... [FILE]...
//
// The options are parsed here and mapped onto the library's analyser;
// the inputs are read by input.cpp and reported by report.cpp.
#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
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

// The language without 8-bit charsets: the multibyte encodings only.
inline constexpr const char *NO_LANGUAGE = "__";

// The locale variables that name the language of text, strongest first.
inline constexpr const char *LOCALE_VARIABLES[] = {"LC_ALL", "LC_CTYPE", "LANG"};

// What ends the language code in a locale name ("cs_CZ.UTF-8").
inline constexpr const char *LOCALE_CODE_END = "_.@";

// The defaults shown here, 10 and 1.4142, are plain text: configure() passes a value on only when
// its option was given, so the numbers in force come from the library. An option added to
// LONG_OPTIONS needs its line here by hand.
constexpr const char *HELP_TEXT =
    "Usage: zuva [OPTION]... [FILE]...\n"
    "Guess the charset and surface of each FILE, written in a known language.\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -L, --language=CODE         language of the text (ru, cs, zh, ...); by default\n"
    "                              from LC_ALL, LC_CTYPE or LANG, else __ (multibyte\n"
    "                              encodings only)\n"
    "  -n, --name=STYLE            print the charset's name in STYLE and the surface:\n"
    "                              zuva, rfc1345, cstocs, iconv, mime or human\n"
    "      --json                  print one JSON object per file\n"
    "      --double-utf8           for UTF-8 input, also tell whether it looks\n"
    "                              doubly encoded, and from which charsets\n"
    "\n"
    "Analysis:\n"
    "      --no-multibyte          do not try the multibyte encodings\n"
    "      --no-interpreted-surfaces\n"
    "                              no quoted-printable decoding, no text mixed\n"
    "                              with binary data\n"
    "      --ambiguous             accept a close call between charsets that the\n"
    "                              sample cannot tell apart\n"
    "      --no-filter             do not blank binary noise and box drawing\n"
    "      --no-garbage-test       do not reject rare 8-bit characters\n"
    "      --lenient-end           accept multibyte text cut in a character\n"
    "      --significant=N         minimum number of significant characters (10)\n"
    "      --threshold=X           minimum ratio of the best rating to the second\n"
    "                              best, at least 1 (1.4142)\n"
    "\n"
    "  -l, --list=WHAT             list languages, charsets, aliases or surfaces\n"
    "  -h, --help                  show this help and exit\n"
    "  -V, --version               show the library's version and exit\n"
    "\n"
    "Exit status: 0 when every file was recognised, 1 when one was not, 2 on a\n"
    "usage error or when a file could not be read.\n";

// Codes for options that have no short letter. They start at 256, beyond the range of a character,
// so in apply_option() they cannot collide with a letter such as 'L' or with the 1 that stands for
// a file name; OPTION_DOUBLE_UTF8, for instance, is 257.
enum LongOnlyOption : int {
  OPTION_JSON = 256,
  OPTION_DOUBLE_UTF8,
  OPTION_NO_MULTIBYTE,
  OPTION_NO_INTERPRETED_SURFACES,
  OPTION_AMBIGUOUS,
  OPTION_NO_FILTER,
  OPTION_NO_GARBAGE_TEST,
  OPTION_LENIENT_END,
  OPTION_SIGNIFICANT,
  OPTION_THRESHOLD,
};

// A leading "-" returns the file names in order as option 1, so that
// options may follow files whatever POSIXLY_CORRECT says.
constexpr const char *SHORT_OPTIONS = "-L:n:l:hV";

// With a null third member, getopt_long returns the fourth, so --language and -L reach the same
// case of apply_option(). The entry of zeros ends the table and has to stay last. getopt_long also
// takes unambiguous abbreviations, so a new name can make a shorter form that used to work
// ambiguous.
constexpr option LONG_OPTIONS[] = {
    {"language", required_argument, nullptr, 'L'},
    {"name", required_argument, nullptr, 'n'},
    {"list", required_argument, nullptr, 'l'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"json", no_argument, nullptr, OPTION_JSON},
    {"double-utf8", no_argument, nullptr, OPTION_DOUBLE_UTF8},
    {"no-multibyte", no_argument, nullptr, OPTION_NO_MULTIBYTE},
    {"no-interpreted-surfaces", no_argument, nullptr, OPTION_NO_INTERPRETED_SURFACES},
    {"ambiguous", no_argument, nullptr, OPTION_AMBIGUOUS},
    {"no-filter", no_argument, nullptr, OPTION_NO_FILTER},
    {"no-garbage-test", no_argument, nullptr, OPTION_NO_GARBAGE_TEST},
    {"lenient-end", no_argument, nullptr, OPTION_LENIENT_END},
    {"significant", required_argument, nullptr, OPTION_SIGNIFICANT},
    {"threshold", required_argument, nullptr, OPTION_THRESHOLD},
    {nullptr, 0, nullptr, 0},
};

// The analysis options as given; unset ones keep the library's defaults.
struct AnalysisOptions {
  bool no_multibyte = false;
  bool no_interpreted_surfaces = false;
  bool ambiguous = false;
  bool no_filter = false;
  bool no_garbage_test = false;
  bool lenient_end = false;
  // Kept as typed, so that a message can quote the text; configure() parses it once there is an
  // analyser to set. When the option is repeated, the last one counts.
  std::optional<std::string> significant;
  std::optional<std::string> threshold;
};

struct Options {
  // Unset means that the locale decides. An empty value given with -L counts as set and goes to
  // the library as it is.
  std::optional<std::string> language;
  std::optional<std::string> list;
  bool help = false;
  bool version = false;
  // prefix_file_name is not decided by parsing: analyse_files() sets it in its own copy, once the
  // number of files is known.
  ReportSettings report;
  AnalysisOptions analysis;
  // In command line order, from both option 1 and what follows "--". Empty stands for standard
  // input.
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
  // Returning the status lets run() and analyse() end with "return usage_error(...)".
  return EXIT_TROUBLE;
}

// Checks the style before touching `report`, so a bad name leaves the settings as they were.
std::optional<UsageError> parse_name_style(const char *value, ReportSettings &report) {
  const std::optional<ZuvaNameStyle> style = find_name_style(value);
  if (!style)
    return UsageError{"unknown naming style '" + printable(value) +
                      "' (zuva, rfc1345, cstocs, iconv, mime or human)"};
  // --json writes the same field, so the later of the two options decides: "--json -n mime" prints
  // names, while "-n mime --json" prints JSON, with the style still stored.
  report.format = OutputFormat::NAME;
  report.name_style = *style;
  return std::nullopt;
}

// Applies one option from getopt_long to `options`.
std::optional<UsageError> apply_option(int option, const char *value, Options &options) {
  AnalysisOptions &analysis = options.analysis;
  switch (option) {
    // A file name, which the leading "-" of SHORT_OPTIONS turns into an option with the name as
    // its argument. A lone "-" arrives here too, and read_input() takes it as standard input.
    case 1:
      options.files.emplace_back(value);
      break;
    case 'L':
      options.language = value;
      break;
    case 'n':
      return parse_name_style(value, options.report);
    case 'l':
      // The word is not checked yet: print_list() judges it in run(), when a --json later on the
      // line has been seen as well.
      options.list = value;
      break;
    case 'h':
      // Only noted, so parsing goes on: an error further along the line wins over the help.
      options.help = true;
      break;
    case 'V':
      options.version = true;
      break;
    case OPTION_JSON:
      options.report.format = OutputFormat::JSON;
      break;
    case OPTION_DOUBLE_UTF8:
      options.report.double_utf8 = true;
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
    // getopt_long returns '?' for an unknown option or a missing argument, after printing its own
    // message. The result is an error with an empty message, which is not the same as
    // std::nullopt: the run still ends with the pointer to --help.
    default:
      return UsageError{};
  }
  return std::nullopt;
}

// getopt_long names the program after argv[0] in its messages; the tool's
// own messages say "zuva" however it was started.
char PROGRAM_NAME[] = "zuva";

std::optional<UsageError> parse_arguments(int argc, char **argv, Options &options) {
  // This has to come before the first getopt_long call, which reads argv[0] when it complains.
  // PROGRAM_NAME is a writable array because argv holds pointers to non-const char.
  argv[0] = PROGRAM_NAME;
  int option = 0;
  while ((option = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr)) != -1)
    if (std::optional<UsageError> error = apply_option(option, optarg, options)) return error;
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
  // Both tests are needed. The error code catches empty text and numbers out of range, such as
  // 4294967296 for uint32_t; the end pointer catches leftovers, as in "10x", where from_chars
  // reads 10 and stops at the x.
  if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  return value;
}

std::string option_text(const char *name, const std::string &value) {
  return std::string("--") + name + "=" + printable(value);
}

// The library's word on a value it refused.
std::string refusal(ZuvaAnalyserState *analyser, const char *name, const std::string &value) {
  // The reason is read from the analyser, not passed in, so call this straight after the setter
  // that failed, before anything else uses the analyser.
  return option_text(name, value) + ": " + zuva_strerror(analyser, zuva_errno(analyser));
}

// Two checks with separate messages: parse_number() turns away what is no uint32_t, such as "-5"
// or "1e3", and the library then decides whether it accepts the number.
std::optional<UsageError> set_significant(ZuvaAnalyserState *analyser, const std::string &text) {
  const std::optional<uint32_t> value = parse_number<uint32_t>(text);
  if (!value)
    return UsageError{option_text("significant", text) + ": not a whole number from 0 to 4294967295"};
  if (zuva_set_significant(analyser, *value) != ZUVA_EOK)
    return UsageError{refusal(analyser, "significant", text)};
  return std::nullopt;
}

std::optional<UsageError> set_threshold(ZuvaAnalyserState *analyser, const std::string &text) {
  // Only the form is checked here. Values such as 0.5 or -1 parse well, and whether they make a
  // threshold is up to the library.
  const std::optional<double> value = parse_number<double>(text);
  if (!value) return UsageError{option_text("threshold", text) + ": not a number"};
  if (zuva_set_threshold(analyser, *value) != ZUVA_EOK)
    return UsageError{refusal(analyser, "threshold", text)};
  return std::nullopt;
}

// An option that was not given makes no call, which is how the library's defaults survive. The
// flags differ in sense: the "no" options and --lenient-end switch something off with 0,
// --ambiguous switches something on with 1. The first refused value ends the work, so with both
// numbers bad only --significant is reported.
std::optional<UsageError> configure(ZuvaAnalyserState *analyser, const AnalysisOptions &options) {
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
// The language
// ------------------------------------------------------------------

struct LanguageChoice {
  std::string code;
  std::string notice;  // empty unless the choice needs saying
};

// NO_LANGUAGE is ruled out by itself, so a locale that spells "__" is treated as naming no
// language and gets the notice.
bool is_real_language(const std::string &code) {
  return code != NO_LANGUAGE && zuva_language_english_name(code.c_str()) != nullptr;
}

// The language that the locale names, as programs take it: the first of
// LOCALE_VARIABLES that is set and not empty decides.
LanguageChoice language_from_locale() {
  for (const char *variable : LOCALE_VARIABLES) {
    const char *value = getenv(variable);
    // An empty variable counts as unset: with LC_ALL="" and LANG=cs_CZ.UTF-8, LANG decides.
    if (value == nullptr || *value == '\0') continue;
    // strcspn() gives the length up to the first of "_", "." or "@": 2 for "cs_CZ.UTF-8", hence
    // "cs". A value with none of them is taken whole.
    const std::string code(value, strcspn(value, LOCALE_CODE_END));
    if (is_real_language(code)) return {code, ""};
    // A value without a known language ends the search instead of passing to the next variable: if
    // LC_ALL holds such a value, LANG=cs_CZ is not consulted.
    return {NO_LANGUAGE, std::string("the locale (") + variable + "=" + printable(value) +
                             ") names no language that zuva knows"};
  }
  return {NO_LANGUAGE, "the locale names no language (LC_ALL, LC_CTYPE and LANG are unset)"};
}

// Only a warning; the run goes on and its exit status is not affected.
void tell_language_fallback(const std::string &reason) {
  warn(reason +
       "; guessing multibyte encodings only. Choose a language with -L CODE (zuva --list=languages)");
}

std::string version_text() {
  return "zuva " + std::to_string(ZUVA_VERSION_MAJOR) + "." + std::to_string(ZUVA_VERSION_MINOR) + "." +
         std::to_string(ZUVA_VERSION_PATCH) + "\n";
}

// ------------------------------------------------------------------
// The run
// ------------------------------------------------------------------

int analyse_files(ZuvaAnalyserState *analyser, const Options &options) {
  std::vector<std::string> files = options.files;
  if (files.empty()) files.emplace_back("-");
  ReportSettings report = options.report;
  // Names are printed only when there are several inputs to tell apart; a single file or standard
  // input alone gets none.
  report.prefix_file_name = files.size() > 1;
  int status = EXIT_ALL_RECOGNISED;
  for (const std::string &path : files) {
    int error = 0;
    // `error` means something only when no input comes back. The input lives for one round of the
    // loop, so a mapped file is unmapped before the next one is opened.
    const std::optional<Input> input = read_input(path, &error);
    if (input) {
      // The worst result so far is kept, which relies on the exit codes growing with severity.
      // With results 0, 1, 0 the status stays 1.
      status = std::max(status, report_analysis(analyser, report, path, *input));
    } else {
      report_unreadable(analyser, report, path, error);
      // An unreadable file does not stop the others, and std::max() keeps a later success from
      // lowering the status.
      status = EXIT_TROUBLE;
    }
  }
  return status;
}

int analyse(const Options &options) {
  // The empty code is a placeholder that the locale's choice replaces when -L is absent. With -L
  // the notice stays empty, so an explicit "__" draws no warning.
  LanguageChoice language = {options.language.value_or(""), ""};
  if (!options.language) language = language_from_locale();
  const Analyser analyser(zuva_analyser_alloc(language.code.c_str()));
  // A null analyser is taken as an unknown code. The locale cannot normally lead here, as
  // language_from_locale() returns either a code the library has a name for or NO_LANGUAGE.
  if (analyser == nullptr)
    return usage_error("unknown language '" + printable(language.code) + "' (zuva --list=languages)");
  if (std::optional<UsageError> error = configure(analyser.get(), options.analysis))
    return usage_error(error->message);
  // Told only after configure() has succeeded, so that a usage error is not preceded by a remark
  // about the locale.
  if (!language.notice.empty()) tell_language_fallback(language.notice);
  return analyse_files(analyser.get(), options);
}

// The whole line is parsed before anything is done, and then the order of the tests decides: help,
// version, list, analysis. "zuva -V -h" therefore prints the help. The first three return before
// an analyser exists, so a wrong -L beside them goes unnoticed.
int run(int argc, char **argv) {
  Options options;
  if (std::optional<UsageError> error = parse_arguments(argc, argv, options))
    return usage_error(error->message);
  if (options.help) {
    fputs(HELP_TEXT, stdout);
    return EXIT_ALL_RECOGNISED;
  }
  if (options.version) {
    fputs(version_text().c_str(), stdout);
    return EXIT_ALL_RECOGNISED;
  }
  if (options.list) {
    if (!print_list(*options.list, options.report.format == OutputFormat::JSON))
      return usage_error("unknown list '" + printable(*options.list) +
                         "' (languages, charsets, aliases or surfaces)");
    return EXIT_ALL_RECOGNISED;
  }
  return analyse(options);
}

// A full disk or a closed pipe must not pass for success.
int flush_output(int status) {
  // Output is buffered, so a failure may show only at this flush; ferror() adds failures of
  // earlier writes, which a later successful flush would hide. Either one overrides the status of
  // the analysis.
  if (fflush(stdout) != 0 || ferror(stdout) != 0) {
    warn(std::string("write error: ") + strerror(errno));
    return EXIT_TROUBLE;
  }
  return status;
}

}  // namespace

}  // namespace zuva_cli

// run() returns its status instead of calling exit(), so help, lists and reports alike pass
// through flush_output().
int main(int argc, char **argv) { return zuva_cli::flush_output(zuva_cli::run(argc, argv)); }

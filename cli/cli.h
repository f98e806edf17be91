// Declarations shared by the modules of the zuva command-line tool.  The
// tool uses the library only through its public interface.
#ifndef ZUVA_CLI_H
#define ZUVA_CLI_H

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zuva.h"

namespace zuva_cli {

// ------------------------------------------------------------------
// Exit statuses
// ------------------------------------------------------------------

inline constexpr int EXIT_ALL_RECOGNISED = 0;
inline constexpr int EXIT_SOME_UNRECOGNISED = 1;
inline constexpr int EXIT_TROUBLE = 2;  // usage error, unreadable file, write error

// ------------------------------------------------------------------
// Library objects with their owners
// ------------------------------------------------------------------

struct AnalyserFree {
  void operator()(ZuvaAnalyserState *analyser) const { zuva_analyser_free(analyser); }
};
using Analyser = std::unique_ptr<ZuvaAnalyserState, AnalyserFree>;

// Arrays and texts that the library builds for its caller are released with
// free().
struct FreeDeleter {
  void operator()(void *block) const { free(block); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// ------------------------------------------------------------------
// Naming styles (names.cpp)
// ------------------------------------------------------------------

struct NameStyle {
  const char *name;  // as written on the command line and as a JSON key
  ZuvaNameStyle style;
};

// Every naming style of the library, in the order the output lists them.
inline constexpr NameStyle NAME_STYLES[] = {
    {"zuva", ZUVA_NAME_STYLE_ZUVA},     {"rfc1345", ZUVA_NAME_STYLE_RFC1345},
    {"cstocs", ZUVA_NAME_STYLE_CSTOCS}, {"iconv", ZUVA_NAME_STYLE_ICONV},
    {"mime", ZUVA_NAME_STYLE_MIME},     {"human", ZUVA_NAME_STYLE_HUMAN},
};

// The style called `name` on the command line, if there is one.
std::optional<ZuvaNameStyle> find_name_style(std::string_view name);

// The name of the style's entry in NAME_STYLES.
const char *name_style_name(ZuvaNameStyle style);

// --name=codec: the name by which other tools decode the answer
// (zuva_codec_name), which the library's styles do not hold.
inline constexpr const char *CODEC_STYLE_NAME = "codec";

// The decoders that "iconv" names are for: --name=iconv prints the codec
// name where glibc's iconv takes it.
inline constexpr uint32_t ICONV_DECODERS = ZUVA_CODEC_ICONV;

// The names of the ZuvaCodecDecoders bits of `decoders` ("iconv",
// "python", "whatwg").
std::vector<std::string> decoder_names(uint32_t decoders);

// The charset's name in the library's own style (never null for a valid
// identifier).
std::string charset_zuva_name(int32_t charset);

// The surface text of `surface` in the library's own style: "/CRLF", or ""
// when no named bit is set.
std::string surface_zuva_text(ZuvaSurface surface);

// The human descriptions of the bits of `surface`, one per bit that has one.
std::vector<std::string> surface_descriptions(ZuvaSurface surface);

// One surface bit with what the library calls it; `name` and `human` are
// empty where the library has no text for the bit.
struct SurfaceBit {
  ZuvaSurface bit;
  std::string name;
  std::string human;
};

// The set bits of `surface`, lowest first.
std::vector<SurfaceBit> surface_bits(ZuvaSurface surface);

// Every surface bit that the library describes, lowest first.
std::vector<SurfaceBit> described_surface_bits();

// ------------------------------------------------------------------
// Text and JSON output (escape.cpp)
// ------------------------------------------------------------------

// `bytes` fit for one line of a terminal: printable UTF-8 passes through;
// the backslash, control characters (C0, DEL and C1) and bytes that are not
// UTF-8 become C escapes (\\, \n, \t, \xNN), so that no file name can break
// a line of output or send control sequences to a terminal.
std::string printable(std::string_view bytes);

// `bytes` in upper-case hexadecimal, two digits a byte.
std::string hex_text(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8.
bool is_utf8(std::string_view bytes);

// A JSON text written piece by piece; the writer puts the commas.  Every
// string goes through the same escaping: quotes, backslashes and control
// characters are escaped, and bytes that are not UTF-8 become U+FFFD, so the
// result is valid JSON whatever the input.
class JsonWriter {
 public:
  JsonWriter &begin_object();
  JsonWriter &end_object();
  JsonWriter &begin_array();
  JsonWriter &end_array();
  JsonWriter &key(std::string_view name);
  JsonWriter &string(std::string_view value);
  // A string, or null when `value` is null.
  JsonWriter &string_or_null(const char *value);
  JsonWriter &number(int64_t value);
  // A finite number, in the shortest form that reads back as it.
  JsonWriter &real(double value);
  JsonWriter &boolean(bool value);
  JsonWriter &null();
  const std::string &text() const { return text_; }

 private:
  void before_value();
  std::string text_;
  std::vector<bool> first_in_level_;
  bool after_key_ = false;
};

// ------------------------------------------------------------------
// Input (input.cpp)
// ------------------------------------------------------------------

// The most the library analyses at once: its sizes are 32-bit.  The tests
// build a copy of the tool with a small limit to reach the truncation path.
#ifdef ZUVA_CLI_SIZE_LIMIT
inline constexpr uint32_t SIZE_LIMIT = ZUVA_CLI_SIZE_LIMIT;
#else
inline constexpr uint32_t SIZE_LIMIT = UINT32_MAX;
#endif

// What is read of an input that has no end the tool can know of (a pipe,
// a terminal, a device such as /dev/zero): enough text for a sure answer,
// little enough to be read and analysed in a moment.
inline constexpr uint32_t DEFAULT_STREAM_LIMIT = std::min<uint32_t>(64u << 20, SIZE_LIMIT);

// How many bytes of an input are read and analysed at most.
struct ReadLimits {
  uint32_t regular_file = SIZE_LIMIT;
  uint32_t stream = DEFAULT_STREAM_LIMIT;
};

// The bytes of one input, read into one block of memory that the analysis
// may rewrite.
class Input {
 public:
  Input(Owned<unsigned char> bytes, uint32_t size, bool truncated)
      : bytes_(std::move(bytes)), size_(size), truncated_(truncated) {}

  unsigned char *data() { return bytes_.get(); }
  const unsigned char *data() const { return bytes_.get(); }
  uint32_t size() const { return size_; }
  std::string_view bytes() const { return {reinterpret_cast<const char *>(bytes_.get()), size_}; }
  // Whether the input went on beyond the bytes read.
  bool truncated() const { return truncated_; }

 private:
  Owned<unsigned char> bytes_;
  uint32_t size_;
  bool truncated_;
};

// Reads `path` ("-": standard input) up to its limit.  On failure returns
// nothing and puts the reason in *failure: the system's, or that the file
// changed while it was read.
std::optional<Input> read_input(const std::string &path, const ReadLimits &limits, std::string *failure);

// ------------------------------------------------------------------
// Binary data (binary.cpp)
// ------------------------------------------------------------------

// Whether `bytes` are binary data rather than text: they hold NUL or
// another control byte that no text in an 8-bit charset or UTF-8 holds,
// and do not read as UTF-16 or UTF-32 text in either byte order.  The
// command says so of an input that no encoding explains.
bool is_binary(std::string_view bytes);

// ------------------------------------------------------------------
// Byte-order marks (marks.cpp)
// ------------------------------------------------------------------

// The most bytes that a byte-order mark takes (UTF-32's).
inline constexpr size_t LONGEST_MARK = 4;

// Whether `bytes` start with the UTF-8 byte-order mark, EF BB BF.
bool starts_with_utf8_mark(std::string_view bytes);

// Whether `bytes` start with a byte-order mark of `charset`: UTF-8's, or
// one of UTF-16's or UTF-32's in any byte order for the 16- and 32-bit
// forms; false for every other charset.
bool starts_with_byte_order_mark(std::string_view bytes, int32_t charset);

// ------------------------------------------------------------------
// The language (language.cpp)
// ------------------------------------------------------------------

// The language without 8-bit charsets: the multibyte encodings only.
inline constexpr const char *NO_LANGUAGE = "__";
// Text of no given language: the analysis decides it.
inline constexpr const char *AUTO_LANGUAGE = "auto";

struct LanguageChoice {
  std::string code;
  std::string notice;  // where the language comes from, for --verbose
};

// The language code that `text` names as people write it: a code in any
// case ("RU"), a locale name ("ru_RU.UTF-8", "ru-RU") or the language's
// English name ("russian"); nothing when it names none.
std::optional<std::string> resolve_language(std::string_view text);

// The language that the locale names, as programs take it; "auto" when it
// names none that zuva knows.  The notice says which it is and why.
LanguageChoice language_from_locale();

// "be, bg, ..., zh and __": every language code, for messages.
std::string language_codes_text();

// ------------------------------------------------------------------
// Analysis and its report (report.cpp)
// ------------------------------------------------------------------

enum class OutputFormat { HUMAN, NAME, JSON };

// The confidence below which an answer is weak by default: its text line
// says so, and --to-utf8 and --in-place do not convert by it unless
// forced.  The library's limit, below which an answer is more likely wrong
// than right; a higher one would hold back short real text that converts
// right, such as a line of quoted-printable Slovak with six accented
// letters (0.58).
inline constexpr double DEFAULT_MIN_CONFIDENCE = ZUVA_WEAK_CONFIDENCE;

// The confidence of `result`, the answer of the last analysis; nothing
// when there is no answer.
std::optional<double> answer_confidence(const ZuvaAnalyserState *analyser, ZuvaEncoding result);

// Whether an input whose bytes are binary (is_binary) is reported as binary
// data: when no encoding explains it, or only a weak one, such as the
// 8-bit charset that the strings of a small program suggest (with the
// surface of text mixed with binary data).  Binary data is never
// converted.
bool reported_as_binary(const ZuvaAnalyserState *analyser, ZuvaEncoding result, double min_confidence);

// "0.997": confidences to three decimals, enough to rank them.
std::string confidence_text(double confidence);

struct ReportSettings {
  OutputFormat format = OutputFormat::HUMAN;
  ZuvaNameStyle name_style = ZUVA_NAME_STYLE_ZUVA;  // for OutputFormat::NAME
  bool codec_name = false;                          // --name=codec instead of a style
  bool double_utf8 = false;
  bool prefix_file_name = false;
  // How many of the ranked candidates to print; none without --candidates
  // (JSON lists them all unless told how many).
  std::optional<uint32_t> candidates;
  // Answers below this confidence are weak, and their line says so.
  double min_confidence = DEFAULT_MIN_CONFIDENCE;
};

// Analyses `input` in place (its bytes are not the input's afterwards)
// and writes its line to standard output; returns the exit status it
// calls for.
int report_analysis(ZuvaAnalyserState *analyser, const ReportSettings &settings, const std::string &path,
                    Input &input);

// Reports an input that could not be read, for `reason`: on standard
// error, and in JSON output also as the file's line.
void report_unreadable(ZuvaAnalyserState *analyser, const ReportSettings &settings, const std::string &path,
                       const std::string &reason);

// ------------------------------------------------------------------
// Conversion to UTF-8 (convert.cpp)
// ------------------------------------------------------------------

enum class ConvertMode { NONE, TO_OUTPUT, IN_PLACE };

struct ConvertSettings {
  ConvertMode mode = ConvertMode::NONE;
  bool lf = false;                           // line ends written as LF
  bool drop_bom = false;                     // a UTF-8 byte-order mark dropped, not kept
  std::optional<std::string> backup_suffix;  // keep the original as FILE + suffix
  bool break_links = false;                  // replace a file that has other names too
  double min_confidence = DEFAULT_MIN_CONFIDENCE;
  bool force = false;  // convert by an answer below min_confidence too
};

// The suffix of --backup without one.
inline constexpr const char *DEFAULT_BACKUP_SUFFIX = "~";

// Converts one input to UTF-8, to standard output or in its place;
// returns the exit status it calls for, having said why on standard error.
int convert_file(ZuvaAnalyserState *analyser, const ConvertSettings &settings, const std::string &path,
                 const ReadLimits &limits);

// Puts `size` bytes of `text` in the place of the regular file at `path`,
// which `original` describes, keeping the original as `path` +
// `backup_suffix` when there is one; the reason on failure, the directory
// then being as it was (replace.cpp).
std::optional<std::string> replace_file(const std::string &path, const unsigned char *text, uint32_t size,
                                        const struct stat &original,
                                        const std::optional<std::string> &backup_suffix);

// What is wrong with the conversion options given with the others
// (`other_output`: an option that chose a report format), if anything.
std::optional<std::string> conversion_conflict(const ConvertSettings &settings, bool other_output,
                                               const std::vector<std::string> &files);

// ------------------------------------------------------------------
// Lists (lists.cpp)
// ------------------------------------------------------------------

// Prints the list called `what` ("languages", "charsets", "aliases",
// "surfaces"); false when there is no such list.
bool print_list(std::string_view what, bool json);

// ------------------------------------------------------------------
// Temporary files (temporary.cpp)
// ------------------------------------------------------------------

// The names of temporary files, whatever the length of the name of the
// file they are to replace: this prefix and ten letters or digits.
inline constexpr const char *TEMPORARY_PREFIX = ".zuva-";

// A name in that form that is very unlikely to be taken.
std::string random_temporary_name();

// Removes the named temporary file of a conversion in progress on SIGINT,
// SIGTERM, SIGHUP and SIGPIPE, and lets the signal end the tool as it
// would have; a signal that the tool was started ignoring stays ignored.
void remove_temporary_files_on_signals();

// Holds back SIGINT, SIGTERM, SIGHUP and SIGPIPE while it lives, so that
// the few calls that name, rename and remove files run to their end and
// the handler never sees a name half given or half taken away.
class SignalsHeld {
 public:
  SignalsHeld();
  SignalsHeld(const SignalsHeld &) = delete;
  SignalsHeld &operator=(const SignalsHeld &) = delete;
  ~SignalsHeld();

 private:
  sigset_t previous_;
};

// A new file in the directory open as `directory_fd`, removed again
// unless kept.  Where the file system allows, it has no name while it is
// written (O_TMPFILE), so that nothing is left of it whatever ends the
// tool, SIGKILL included; elsewhere it has a temporary name from the
// start, which the signal handlers remove.
class TemporaryFile {
 public:
  explicit TemporaryFile(int directory_fd);
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;
  ~TemporaryFile();

  bool created() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Gives the file its temporary name, where it has none yet; false, with
  // errno set, on failure.  Called with the signals held.
  bool give_name();
  // The temporary name, once it has one.
  const std::string &name() const { return name_; }
  // The file has been renamed to its final name: the temporary name is no
  // longer its.  Called with the signals held.
  void keep();
  // Closes and removes the file now, unless kept.
  void discard();

 private:
  int directory_fd_;
  int fd_ = -1;
  std::string name_;  // empty while the file has no name
  bool kept_ = false;
};

// ------------------------------------------------------------------
// Files under directories (walk.cpp)
// ------------------------------------------------------------------

// How directories among the operands are read: not at all (a directory is
// an error), with -r the files under them without following the symbolic
// links found there, with -R following every link.
enum class Recursion { NONE, SKIP_LINKS, FOLLOW_LINKS };

// What is done with each file found, and with each operand or directory
// that cannot be read; each returns false to stop the walk (the output
// cannot be written).
struct WalkActions {
  std::function<bool(const std::string &path)> file;
  std::function<bool(const std::string &path, const std::string &reason)> problem;
};

// Calls the actions for each operand, each regular file under the
// directories among them (in the byte order of the names, depth first),
// and each problem met; with no operand, for the files under the working
// directory, named without "./".  False when an action stopped it.
bool walk_operands(const std::vector<std::string> &operands, Recursion recursion, const WalkActions &actions);

// ------------------------------------------------------------------
// The command (command.cpp)
// ------------------------------------------------------------------

// Runs the command over `argv` as main() does: parses the options,
// processes the files and returns the exit status.  It writes through the
// `stdout` and `stderr` streams.
int run_command(int argc, char **argv);

// ------------------------------------------------------------------
// Messages
// ------------------------------------------------------------------

// Writes "zuva: MESSAGE" and a line feed on standard error.
void warn(const std::string &message);

}  // namespace zuva_cli

#endif  // ZUVA_CLI_H

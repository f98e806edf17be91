// Declarations shared by the modules of the zuva command-line tool.  The
// tool uses the library only through its public interface.
#ifndef ZUVA_CLI_H
#define ZUVA_CLI_H

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
// Text and JSON output (escape.cpp, json.cpp)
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

// The bytes of one input, mapped or read into memory, at most SIZE_LIMIT.
class Input {
 public:
  Input() = default;
  Input(const Input &) = delete;
  Input &operator=(const Input &) = delete;
  Input(Input &&other) noexcept;
  Input &operator=(Input &&other) noexcept;
  ~Input();

  const unsigned char *data() const;
  uint32_t size() const { return size_; }
  // Whether the input went on beyond SIZE_LIMIT bytes.
  bool truncated() const { return truncated_; }

  static Input mapped(void *address, uint32_t size, bool truncated);
  static Input read(std::vector<unsigned char> bytes, bool truncated);

 private:
  void release();
  void *mapping_ = nullptr;
  std::vector<unsigned char> bytes_;
  uint32_t size_ = 0;
  bool truncated_ = false;
};

// Reads `path` whole ("-": standard input).  On failure returns nothing and
// leaves the system's error number in *error.
std::optional<Input> read_input(const std::string &path, int *error);

// ------------------------------------------------------------------
// Analysis and its report (report.cpp)
// ------------------------------------------------------------------

enum class OutputFormat { HUMAN, NAME, JSON };

struct ReportSettings {
  OutputFormat format = OutputFormat::HUMAN;
  ZuvaNameStyle name_style = ZUVA_NAME_STYLE_ZUVA;  // for OutputFormat::NAME
  bool double_utf8 = false;
  bool prefix_file_name = false;
};

// Analyses `input` and writes its line to standard output; returns the
// exit status it calls for.
int report_analysis(ZuvaAnalyserState *analyser, const ReportSettings &settings, const std::string &path,
                    const Input &input);

// Reports a file that could not be read: on standard error, and in JSON
// output also as the file's line.
void report_unreadable(ZuvaAnalyserState *analyser, const ReportSettings &settings, const std::string &path,
                       int error);

// ------------------------------------------------------------------
// Lists (lists.cpp)
// ------------------------------------------------------------------

// Prints the list called `what` ("languages", "charsets", "aliases",
// "surfaces"); false when there is no such list.
bool print_list(std::string_view what, bool json);

// ------------------------------------------------------------------
// Messages
// ------------------------------------------------------------------

// Writes "zuva: MESSAGE" and a line feed on standard error.
void warn(const std::string &message);

}  // namespace zuva_cli

#endif  // ZUVA_CLI_H

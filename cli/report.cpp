// One input's analysis and its line of output, as text or as JSON.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"

namespace zuva_cli {

namespace {

// What the double-UTF-8 check said about a UTF-8 input.
struct DoubleUtf8 {
  bool checked = false;  // false: the language has no 8-bit charsets to check
  std::vector<int32_t> candidates;
};

// Text converted to UTF-8 twice went through an 8-bit charset the second
// time, taken byte by byte for its Unicode characters: only a language
// with such charsets (those with a map to Unicode) can be checked.  The
// Chinese charsets are multibyte, and "__" has none.
bool language_has_mapped_charsets(ZuvaAnalyserState *analyser) {
  uint32_t n = 0;
  const Owned<int32_t> charsets(zuva_get_language_charsets(zuva_analyser_language(analyser), &n));
  for (uint32_t i = 0; i < n; i++)
    if (zuva_charset_has_ucs2_map(charsets.get()[i]) != 0) return true;
  return false;
}

DoubleUtf8 check_double_utf8(ZuvaAnalyserState *analyser, const Input &input) {
  DoubleUtf8 outcome;
  outcome.checked = language_has_mapped_charsets(analyser);
  if (!outcome.checked) return outcome;
  const int32_t found = zuva_double_utf8_check(analyser, input.data(), input.size());
  const Owned<int32_t> candidates(zuva_double_utf8_get_candidates(analyser));
  if (candidates != nullptr)
    outcome.candidates.assign(candidates.get(), candidates.get() + (found > 0 ? found : 0));
  return outcome;
}

// The check must see the input as it came, so it runs before the analysis
// rewrites the bytes; its outcome counts only for an input that the
// analysis then recognises as UTF-8.
std::optional<DoubleUtf8> double_utf8_before_analysis(ZuvaAnalyserState *analyser,
                                                      const ReportSettings &settings, const Input &input) {
  if (!settings.double_utf8) return std::nullopt;
  return check_double_utf8(analyser, input);
}

bool is_utf8_answer(ZuvaEncoding result) { return result.charset == zuva_name_to_charset("UTF-8"); }

// What the analysis of one input found, with what the command found
// beside it.
struct Findings {
  ZuvaEncoding result{};
  std::optional<DoubleUtf8> double_utf8;
  // Bytes that no text holds, and no encoding or a weak one (see
  // reported_as_binary).
  bool binary = false;
  // The answer's byte-order mark starts the input.
  bool byte_order_mark = false;
  // The first bytes as they were read, before the analysis rewrote them:
  // the codec name tells text that begins with a byte-order mark.
  std::string start;
};

// Said after the surfaces: the mark is no surface of the library's, yet
// what a converted text keeps or loses.
inline constexpr const char *BYTE_ORDER_MARK_TEXT = "Starts with a byte-order mark";

// The text line's word for binary data, in place of the library's reason
// for finding no encoding, which would suggest text it could not decide.
inline constexpr const char *BINARY_TEXT = "Binary data";

std::string join(const std::vector<std::string> &parts, const char *separator) {
  std::string joined;
  for (const std::string &part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

// ------------------------------------------------------------------
// Text
// ------------------------------------------------------------------

// "(no iconv name for KEYBCS2/CRLF)"
std::string no_name_text(const char *style, ZuvaEncoding result) {
  return std::string("(no ") + style + " name for " + charset_zuva_name(result.charset) +
         surface_zuva_text(result.surface) + ")";
}

std::string unrecognised_text(ZuvaAnalyserState *analyser) {
  return std::string(zuva_charset_name(ZUVA_CS_UNKNOWN, ZUVA_NAME_STYLE_HUMAN)) + " (" +
         zuva_strerror(analyser, zuva_errno(analyser)) + ")";
}

// "MS-Windows code page 1251; CRLF line terminators"
std::string human_text(ZuvaEncoding result) {
  std::vector<std::string> parts{zuva_charset_name(result.charset, ZUVA_NAME_STYLE_HUMAN)};
  for (std::string &description : surface_descriptions(result.surface)) parts.push_back(description);
  return join(parts, "; ");
}

// "CP1251/CRLF"; a charset without a name in the style says so.
std::string named_text(ZuvaEncoding result, ZuvaNameStyle style) {
  const std::string surface = surface_zuva_text(result.surface);
  const char *name = zuva_charset_name(result.charset, style);
  if (name == nullptr) return no_name_text(name_style_name(style), result);
  return name + surface;
}

// The codec name of `result` for the text that begins with `start` (as it
// was read, before the analysis), where every decoder of `decoders` takes
// it.
std::optional<ZuvaCodec> codec_for(ZuvaEncoding result, const std::string &start, uint32_t decoders) {
  const ZuvaCodec codec = zuva_codec_name_of_text(result.charset, result.surface,
                                                  reinterpret_cast<const unsigned char *>(start.data()),
                                                  static_cast<uint32_t>(start.size()));
  if (codec.name == nullptr || (codec.decoders & decoders) != decoders) return std::nullopt;
  return codec;
}

// The names that other tools take, --name=iconv and --name=codec:
// "KOI8-R", then what follows apart from it, so that the line's first word
// is the name to hand them ("/LF", and what they leave undone,
// "; undo first: Quoted-printable encoded").
std::pair<std::string, std::string> tool_name_text(ZuvaEncoding result, const std::string &start,
                                                   const ReportSettings &settings) {
  const bool iconv = !settings.codec_name;
  const std::optional<ZuvaCodec> codec = codec_for(result, start, iconv ? ICONV_DECODERS : 0);
  if (!codec)
    return {no_name_text(iconv ? name_style_name(ZUVA_NAME_STYLE_ICONV) : CODEC_STYLE_NAME, result), ""};
  std::string details = surface_zuva_text(result.surface);
  if (codec->undo != 0) details += "; undo first: " + join(surface_descriptions(codec->undo), ", ");
  return {codec->name, details};
}

bool names_for_tools(const ReportSettings &settings) {
  return settings.format == OutputFormat::NAME &&
         (settings.codec_name || settings.name_style == ZUVA_NAME_STYLE_ICONV);
}

std::string double_utf8_text(const DoubleUtf8 &outcome) {
  if (!outcome.checked) return "no 8-bit charsets to check for double encoding";
  if (outcome.candidates.empty()) return "not doubly encoded";
  std::vector<std::string> names;
  for (int32_t charset : outcome.candidates) names.push_back(charset_zuva_name(charset));
  return "doubly encoded from " + join(names, ", ");
}

std::vector<ZuvaCandidate> candidates_of(const ZuvaAnalyserState *analyser, std::optional<uint32_t> most) {
  const uint32_t all = zuva_get_candidates(analyser, nullptr, 0);
  std::vector<ZuvaCandidate> list(std::min(all, most.value_or(all)));
  zuva_get_candidates(analyser, list.data(), static_cast<uint32_t>(list.size()));
  return list;
}

// "candidates: KOI8-R/LF 0.997 (ru), ISO-8859-5/LF 0.002 (bg)"
std::string candidates_text(const ZuvaAnalyserState *analyser, uint32_t most) {
  std::vector<std::string> parts;
  for (const ZuvaCandidate &candidate : candidates_of(analyser, most))
    parts.push_back(charset_zuva_name(candidate.charset) + surface_zuva_text(candidate.surface) + " " +
                    confidence_text(candidate.confidence) + " (" + candidate.language + ")");
  if (parts.empty()) return "no candidates";
  return "candidates: " + join(parts, ", ");
}

// "; weak answer (confidence 0.420)" after an answer below the limit, so
// that no one takes it for a sure one; nothing after the others.  Only the
// first candidate, the answer, is asked for.
std::string weak_answer_text(const ZuvaAnalyserState *analyser, ZuvaEncoding result, double limit) {
  const std::optional<double> confidence = answer_confidence(analyser, result);
  if (!confidence || *confidence >= limit) return "";
  return "; weak answer (confidence " + confidence_text(*confidence) + ")";
}

std::string prefix_text(const Input &input) {
  return "only the first " + std::to_string(input.size()) + " bytes analysed";
}

std::string text_line(ZuvaAnalyserState *analyser, const ReportSettings &settings, const std::string &path,
                      const Input &input, const Findings &findings) {
  const ZuvaEncoding result = findings.result;
  const std::optional<DoubleUtf8> &double_utf8 = findings.double_utf8;
  std::string line = settings.prefix_file_name ? printable(path) + ": " : std::string();
  std::string rest;
  if (findings.binary) {
    line += BINARY_TEXT;
  } else if (result.charset == ZUVA_CS_UNKNOWN) {
    line += unrecognised_text(analyser);
  } else if (names_for_tools(settings)) {
    auto [name, details] = tool_name_text(result, findings.start, settings);
    line += name;
    rest = details;
  } else if (settings.format == OutputFormat::NAME) {
    line += named_text(result, settings.name_style);
  } else {
    line += human_text(result);
  }
  if (findings.byte_order_mark && settings.format != OutputFormat::NAME)
    rest += std::string("; ") + BYTE_ORDER_MARK_TEXT;
  if (!findings.binary) rest += weak_answer_text(analyser, result, settings.min_confidence);
  if (double_utf8) rest += "; " + double_utf8_text(*double_utf8);
  if (settings.candidates) rest += "; " + candidates_text(analyser, *settings.candidates);
  if (input.truncated()) rest += "; " + prefix_text(input);
  // A name for other tools stands apart from everything after it.
  if (names_for_tools(settings) && result.charset != ZUVA_CS_UNKNOWN && !findings.binary && !rest.empty())
    line += " ";
  return line + rest + "\n";
}

// ------------------------------------------------------------------
// JSON
// ------------------------------------------------------------------

// The file name; one that is not UTF-8 cannot stand in a JSON string as it
// is, so its exact bytes follow in hexadecimal.
void write_file_name(JsonWriter &json, const std::string &path, ZuvaAnalyserState *analyser) {
  json.key("file").string(path);
  if (!is_utf8(path)) json.key("file_hex").string(hex_text(path));
  json.key("language").string(zuva_analyser_language(analyser));
}

bool guesses_language(ZuvaAnalyserState *analyser) {
  return std::string_view(zuva_analyser_language(analyser)) == AUTO_LANGUAGE;
}

// With the language guessed, the language that the analysis decided on
// (null when it decided none) replaces "auto".
void write_analysed_file_name(JsonWriter &json, const std::string &path, ZuvaAnalyserState *analyser) {
  json.key("file").string(path);
  if (!is_utf8(path)) json.key("file_hex").string(hex_text(path));
  if (guesses_language(analyser)) {
    json.key("language").string_or_null(zuva_get_detected_language(analyser));
    json.key("language_guessed").boolean(true);
  } else {
    json.key("language").string(zuva_analyser_language(analyser));
  }
}

void write_candidates(JsonWriter &json, const ZuvaAnalyserState *analyser, std::optional<uint32_t> most,
                      ZuvaEncoding result) {
  const std::vector<ZuvaCandidate> list = candidates_of(analyser, most);
  json.key("confidence");
  if (result.charset != ZUVA_CS_UNKNOWN && !list.empty())
    json.real(list[0].confidence);
  else
    json.null();
  json.key("candidates").begin_array();
  for (const ZuvaCandidate &candidate : list) {
    json.begin_object().key("charset").number(candidate.charset);
    json.key("zuva").string(charset_zuva_name(candidate.charset));
    json.key("codec").string_or_null(zuva_codec_name(candidate.charset, candidate.surface).name);
    json.key("surface").number(candidate.surface);
    json.key("confidence").real(candidate.confidence);
    json.key("language").string(candidate.language);
    json.end_object();
  }
  json.end_array();
}

// The charset's name in `style`, null where it has none.  The library
// gives "no charset" stand-in names ("unknown", "???"), which name nothing;
// its description ("Unrecognized encoding") is kept.
const char *charset_name_or_null(int32_t charset, ZuvaNameStyle style) {
  if (charset == ZUVA_CS_UNKNOWN && style != ZUVA_NAME_STYLE_HUMAN) return nullptr;
  return zuva_charset_name(charset, style);
}

void write_charset_names(JsonWriter &json, int32_t charset) {
  json.begin_object();
  for (const NameStyle &entry : NAME_STYLES)
    json.key(entry.name).string_or_null(charset_name_or_null(charset, entry.style));
  json.end_object();
}

// {"name":"UTF-16LE","decoders":["iconv","python","whatwg"],"undo":[...]},
// or null where no other tool decodes the answer.
void write_codec(JsonWriter &json, ZuvaEncoding result, const std::string &start);

void write_surface_bits(JsonWriter &json, ZuvaSurface surface) {
  json.begin_array();
  for (const SurfaceBit &bit : surface_bits(surface)) {
    json.begin_object().key("bit").number(bit.bit);
    json.key("name").string_or_null(bit.name.empty() ? nullptr : bit.name.c_str());
    json.key("human").string_or_null(bit.human.empty() ? nullptr : bit.human.c_str());
    json.end_object();
  }
  json.end_array();
}

void write_codec(JsonWriter &json, ZuvaEncoding result, const std::string &start) {
  const std::optional<ZuvaCodec> codec = codec_for(result, start, 0);
  if (!codec) {
    json.null();
    return;
  }
  json.begin_object().key("name").string(codec->name).key("decoders").begin_array();
  for (const std::string &decoder : decoder_names(codec->decoders)) json.string(decoder);
  json.end_array().key("undo");
  write_surface_bits(json, codec->undo);
  json.end_object();
}

void write_double_utf8(JsonWriter &json, const std::optional<DoubleUtf8> &outcome) {
  json.key("double_utf8");
  if (!outcome || !outcome->checked) {
    json.null();
    return;
  }
  json.begin_object().key("candidates").begin_array();
  for (int32_t charset : outcome->candidates)
    json.begin_object()
        .key("charset")
        .number(charset)
        .key("zuva")
        .string(charset_zuva_name(charset))
        .end_object();
  json.end_array().end_object();
}

std::string json_line(ZuvaAnalyserState *analyser, const ReportSettings &settings, const std::string &path,
                      const Input &input, const Findings &findings) {
  const ZuvaEncoding result = findings.result;
  JsonWriter json;
  json.begin_object();
  write_analysed_file_name(json, path, analyser);
  json.key("size").number(input.size()).key("truncated").boolean(input.truncated());
  json.key("mode").string(zuva_get_refined(analyser) != 0 ? "refined" : "classic");
  json.key("charset").number(result.charset).key("names");
  write_charset_names(json, result.charset);
  json.key("surface").number(result.surface).key("surfaces");
  write_surface_bits(json, result.surface);
  json.key("byte_order_mark").boolean(findings.byte_order_mark);
  json.key("codec");
  write_codec(json, result, findings.start);
  json.key("error");
  if (result.charset == ZUVA_CS_UNKNOWN) {
    const ZuvaErrno code = zuva_errno(analyser);
    json.begin_object()
        .key("code")
        .number(code)
        .key("message")
        .string(zuva_strerror(analyser, code))
        .end_object();
  } else {
    json.null();
  }
  json.key("binary").boolean(findings.binary);
  write_candidates(json, analyser, settings.candidates, result);
  if (settings.double_utf8) write_double_utf8(json, findings.double_utf8);
  json.end_object();
  return json.text() + "\n";
}

}  // namespace

std::optional<double> answer_confidence(const ZuvaAnalyserState *analyser, ZuvaEncoding result) {
  if (result.charset == ZUVA_CS_UNKNOWN) return std::nullopt;
  ZuvaCandidate answer{};
  if (zuva_get_candidates(analyser, &answer, 1) == 0) return std::nullopt;
  return answer.confidence;
}

bool reported_as_binary(const ZuvaAnalyserState *analyser, ZuvaEncoding result, double min_confidence) {
  if (result.charset == ZUVA_CS_UNKNOWN) return true;
  const std::optional<double> confidence = answer_confidence(analyser, result);
  return !confidence || *confidence < min_confidence;
}

std::string confidence_text(double confidence) {
  char text[16];
  snprintf(text, sizeof text, "%.3f", confidence);
  return text;
}

void warn(const std::string &message) {
  const std::string line = "zuva: " + message + "\n";
  fputs(line.c_str(), stderr);
}

int report_analysis(ZuvaAnalyserState *analyser, const ReportSettings &settings, const std::string &path,
                    Input &input) {
  if (input.truncated())
    warn(printable(path) + ": longer than " + std::to_string(input.size()) + " bytes; " + prefix_text(input));
  Findings findings;
  findings.double_utf8 = double_utf8_before_analysis(analyser, settings, input);
  // The analysis rewrites the bytes, so they are looked at before it.
  const bool binary_bytes = is_binary(input.bytes());
  findings.start = input.bytes().substr(0, LONGEST_MARK);
  // In place: a private copy of the sample would double the memory that a
  // large file takes.
  findings.result = zuva_analyse(analyser, input.data(), input.size());
  if (!is_utf8_answer(findings.result)) findings.double_utf8.reset();
  findings.binary = binary_bytes && reported_as_binary(analyser, findings.result, settings.min_confidence);
  findings.byte_order_mark = starts_with_byte_order_mark(findings.start, findings.result.charset);
  const std::string line = settings.format == OutputFormat::JSON
                               ? json_line(analyser, settings, path, input, findings)
                               : text_line(analyser, settings, path, input, findings);
  fputs(line.c_str(), stdout);
  const bool recognised = findings.result.charset != ZUVA_CS_UNKNOWN && !findings.binary;
  return recognised ? EXIT_ALL_RECOGNISED : EXIT_SOME_UNRECOGNISED;
}

void report_unreadable(ZuvaAnalyserState *analyser, const ReportSettings &settings, const std::string &path,
                       const std::string &reason) {
  warn(printable(path) + ": " + reason);
  if (settings.format != OutputFormat::JSON) return;
  JsonWriter json;
  json.begin_object();
  write_file_name(json, path, analyser);
  json.key("confidence").null().key("read_error").string(reason).end_object();
  fputs((json.text() + "\n").c_str(), stdout);
}

}  // namespace zuva_cli

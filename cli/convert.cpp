// --to-utf8 and --in-place: each input's text converted to UTF-8 from the
// encoding that the analysis finds, written to standard output or put in
// the file's place (by replace.cpp).  An answer below the confidence limit
// converts nothing unless forced; in place, a file that is UTF-8 already
// is never read as anything else.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "cli.h"

namespace zuva_cli {

namespace {

// The UTF-8 of one input, or why there is none.
struct Conversion {
  Owned<unsigned char> text;
  uint32_t size = 0;
  int status = EXIT_ALL_RECOGNISED;  // what a failure calls for
  std::string failure;               // empty on success
};

// A UTF-8 mark is part of the text as the file has it, kept unless
// dropped on request; the marks of UTF-16 and UTF-32 tell a byte order,
// which UTF-8 does not have, and go.  A mark of UTF-8 bytes begins no
// other encoding's text, so it is asked for by the bytes alone.
bool keeps_byte_order_mark(const ConvertSettings &settings, const Input &input) {
  return !settings.drop_bom && starts_with_utf8_mark(input.bytes());
}

uint32_t convert_flags(const ConvertSettings &settings, const Input &input) {
  return (settings.lf ? ZUVA_CONVERT_LF : 0) |
         (keeps_byte_order_mark(settings, input) ? ZUVA_CONVERT_KEEP_BOM : 0);
}

std::string encoding_text(ZuvaEncoding encoding) {
  return charset_zuva_name(encoding.charset) + surface_zuva_text(encoding.surface);
}

std::string limit_text(double limit) {
  char text[32];
  snprintf(text, sizeof text, "%g", limit);
  return text;
}

// An answer below the limit converts only when forced: a wrong charset
// would turn the text into mojibake, and in place over the only copy.
std::optional<std::string> weak_answer(const ZuvaAnalyserState *analyser, const ConvertSettings &settings,
                                       ZuvaEncoding found) {
  if (settings.force) return std::nullopt;
  const std::optional<double> confidence = answer_confidence(analyser, found);
  if (!confidence || *confidence >= settings.min_confidence) return std::nullopt;
  return "not converted: weak answer " + encoding_text(found) + " (confidence " +
         confidence_text(*confidence) + ", below " + limit_text(settings.min_confidence) +
         "; --force converts it anyway)";
}

// Only the whole of an input converts: the part read would stand for all
// of it.
std::string beyond_read_limit(const Input &input) {
  return "goes on beyond the read limit of " + std::to_string(input.size()) + " bytes; not converted";
}

Conversion convert_input(ZuvaAnalyserState *analyser, const ConvertSettings &settings, const Input &input) {
  Conversion c;
  if (input.truncated()) {
    c.status = EXIT_TROUBLE;
    c.failure = beyond_read_limit(input);
    return c;
  }
  unsigned char *text = nullptr;
  uint32_t offset = 0;
  ZuvaEncoding found{};
  const ZuvaConvertError error = zuva_analyse_and_convert_to_utf8(
      analyser, input.data(), input.size(), convert_flags(settings, input), &found, &text, &c.size, &offset);
  c.text.reset(text);
  // Binary data is not text to convert, whatever --force says: its
  // answer, if any, is a weak one.
  if (is_binary(input.bytes()) && reported_as_binary(analyser, found, settings.min_confidence)) {
    c.status = EXIT_SOME_UNRECOGNISED;
    c.failure = "not converted: binary data";
  } else if (error == ZUVA_CONVERT_ENOANSWER) {
    c.status = EXIT_SOME_UNRECOGNISED;
    c.failure = std::string("not converted: ") + zuva_charset_name(ZUVA_CS_UNKNOWN, ZUVA_NAME_STYLE_HUMAN) +
                " (" + zuva_strerror(analyser, zuva_errno(analyser)) + ")";
  } else if (error != ZUVA_CONVERT_OK) {
    c.status = EXIT_TROUBLE;
    c.failure = "cannot convert from " + encoding_text(found) + ": " + zuva_convert_strerror(error) +
                " at byte " + std::to_string(offset);
  } else if (std::optional<std::string> weak = weak_answer(analyser, settings, found)) {
    c.status = EXIT_SOME_UNRECOGNISED;
    c.failure = *weak;
  }
  return c;
}

// Text that is UTF-8 already, plain ASCII included, stays so in place
// whatever an analysis would make of it: 7-bit text may also read as
// quoted-printable or UTF-7 ("key=DEADBEEF"), and rewriting it by such a
// reading would change text that needed no change.  NUL bytes are no part
// of text: UTF-16 and UTF-32 without a byte-order mark are often all
// 7-bit bytes, NULs among them, and are converted as the analysis finds.
bool already_utf8(const Input &input) {
  const std::string_view bytes(reinterpret_cast<const char *>(input.data()), input.size());
  return !bytes.empty() && bytes.find('\0') == std::string_view::npos && is_utf8(bytes);
}

// Whether --in-place has anything to change in text that is UTF-8 already:
// its line ends with --lf, its byte-order mark with --drop-bom.
bool changes_utf8(const ConvertSettings &settings, const Input &input) {
  return settings.lf || (settings.drop_bom && starts_with_utf8_mark(input.bytes()));
}

// UTF-8 text with the changes that changes_utf8() names, the only ones
// that --in-place makes to UTF-8.
Conversion utf8_changed(const ConvertSettings &settings, const Input &input) {
  Conversion c;
  unsigned char *text = nullptr;
  const ZuvaConvertError error =
      zuva_convert_to_utf8(zuva_name_to_charset("UTF-8"), 0, input.data(), input.size(),
                           convert_flags(settings, input), &text, &c.size, nullptr);
  c.text.reset(text);
  if (error != ZUVA_CONVERT_OK) {
    c.status = EXIT_TROUBLE;
    c.failure = std::string("cannot rewrite its UTF-8: ") + zuva_convert_strerror(error);
  }
  return c;
}

std::string system_reason() { return strerror(errno); }

int fail(const std::string &path, int status, const std::string &reason) {
  warn(printable(path) + ": " + reason);
  return status;
}

// A new file can take only one of the names of a file with several (hard
// links): the others would keep the old text.
std::optional<std::string> other_names(const ConvertSettings &settings, const struct stat &original) {
  if (original.st_nlink <= 1 || settings.break_links) return std::nullopt;
  return "has " + std::to_string(original.st_nlink) +
         " names (hard links), which would not all get the new text; left as it is (--break-links "
         "replaces this name only)";
}

int convert_in_place(ZuvaAnalyserState *analyser, const ConvertSettings &settings, const std::string &path,
                     const ReadLimits &limits) {
  struct stat original {};
  if (lstat(path.c_str(), &original) != 0) return fail(path, EXIT_TROUBLE, system_reason());
  if (!S_ISREG(original.st_mode)) return fail(path, EXIT_TROUBLE, "not a regular file; left as it is");
  if (std::optional<std::string> refusal = other_names(settings, original))
    return fail(path, EXIT_TROUBLE, *refusal);
  std::string failure;
  const std::optional<Input> input = read_input(path, limits, &failure);
  if (!input) return fail(path, EXIT_TROUBLE, failure);
  if (input->truncated()) return fail(path, EXIT_TROUBLE, beyond_read_limit(*input));
  const bool utf8 = already_utf8(*input);
  if (utf8 && !changes_utf8(settings, *input)) return EXIT_ALL_RECOGNISED;
  const Conversion c = utf8 ? utf8_changed(settings, *input) : convert_input(analyser, settings, *input);
  if (!c.failure.empty()) return fail(path, c.status, c.failure);
  // Text that is already what it would become is not written again.
  if (c.size == input->size() && memcmp(c.text.get(), input->data(), c.size) == 0) return EXIT_ALL_RECOGNISED;
  if (std::optional<std::string> reason =
          replace_file(path, c.text.get(), c.size, original, settings.backup_suffix))
    return fail(path, EXIT_TROUBLE, *reason);
  return EXIT_ALL_RECOGNISED;
}

int convert_to_output(ZuvaAnalyserState *analyser, const ConvertSettings &settings, const std::string &path,
                      const ReadLimits &limits) {
  std::string failure;
  const std::optional<Input> input = read_input(path, limits, &failure);
  if (!input) return fail(path, EXIT_TROUBLE, failure);
  const Conversion c = convert_input(analyser, settings, *input);
  if (!c.failure.empty()) return fail(path, c.status, c.failure);
  if (fwrite(c.text.get(), 1, c.size, stdout) != c.size) return EXIT_TROUBLE;
  return EXIT_ALL_RECOGNISED;
}

}  // namespace

int convert_file(ZuvaAnalyserState *analyser, const ConvertSettings &settings, const std::string &path,
                 const ReadLimits &limits) {
  if (settings.mode == ConvertMode::IN_PLACE) return convert_in_place(analyser, settings, path, limits);
  return convert_to_output(analyser, settings, path, limits);
}

std::optional<std::string> conversion_conflict(const ConvertSettings &settings, bool other_output,
                                               const std::vector<std::string> &files) {
  if (settings.mode == ConvertMode::NONE) {
    if (settings.lf) return "--lf needs --to-utf8 or --in-place";
    if (settings.force) return "--force needs --to-utf8 or --in-place";
    if (settings.drop_bom) return "--drop-bom needs --to-utf8 or --in-place";
    if (settings.backup_suffix) return "--backup needs --in-place";
    if (settings.break_links) return "--break-links needs --in-place";
    return std::nullopt;
  }
  if (other_output) return "--to-utf8 and --in-place write text, not a report";
  if (settings.mode != ConvertMode::IN_PLACE && settings.break_links) return "--break-links needs --in-place";
  if (settings.mode == ConvertMode::IN_PLACE) {
    if (files.empty()) return "--in-place needs the files to rewrite";
    for (const std::string &file : files)
      if (file == "-") return "--in-place cannot rewrite standard input";
    if (settings.backup_suffix && settings.backup_suffix->empty())
      return "--backup needs a suffix that is not empty";
  }
  return std::nullopt;
}

}  // namespace zuva_cli

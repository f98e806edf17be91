// The conversion to UTF-8: the entry points, the choice of the decoder for
// a charset, the surfaces undone around it (quoted-printable before, the
// byte-order mark and the line ends after) and the growing output.

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "api/convert.h"
#include "catalogue/charsets.h"
#include "core/bytes.h"
#include "decode/convert_tables.h"
#include "decode/convert_unicode.h"
#include "decode/quoted_printable.h"

namespace {

// Indexed by the numeric value of the error, so the strings must stay in the order of the codes.
constexpr std::array<const char *, 10> CONVERT_MESSAGES = {
    "OK",
    "Unknown charset",
    "Surface that the charset cannot carry",
    "Unknown conversion flag",
    "Byte that stands for no character of the charset",
    "Invalid byte sequence",
    "Text ends inside a character",
    "Surrogate without its other half",
    "Text in UTF-8 would exceed 4 GiB - 1 bytes",
    "The analysis found no encoding",
};
// This compares only the declared size with the last code. An array declared larger than its list
// of strings still compiles, and zuva_convert_strerror would then return a null pointer for the
// codes left over.
static_assert(CONVERT_MESSAGES.size() == ZUVA_CONVERT_ENOANSWER + 1);

constexpr const char *UNKNOWN_CONVERT_ERROR = "Unknown conversion error";

// ---- the decoder of each charset ----

// Whether `charset` is one of the catalogue's, each of which converts by
// the converter of its record.
bool is_catalogued(int32_t charset) { return charset >= 0 && charset < NUMBER_OF_CHARSETS; }

// The index is not checked here, so is_catalogued must have accepted the charset first.
Converter converter_of(int32_t charset) { return CHARSET_RECORDS[static_cast<size_t>(charset)].converter; }

// The switch has no default, so that a compiler can warn when a new Converter has no case; such a
// value would otherwise leave the output unwritten.
void run_decoder(Converter converter, int32_t charset, Conversion &c) {
  switch (converter) {
    case Converter::ASCII:
      return convert_ascii(c);
    case Converter::CODE_PAGE:
      // The map is dereferenced unchecked: a charset whose record says CODE_PAGE must have one.
      return convert_code_page(c, *find_charset_map(charset));
    case Converter::TEX:
      return convert_tex(c);
    case Converter::UCS2:
      return convert_ucs2(c);
    case Converter::UCS4:
      return convert_ucs4(c);
    case Converter::UTF7:
      return convert_utf7(c);
    case Converter::UTF8:
      return convert_utf8(c);
    case Converter::GBK:
      return convert_gbk(c);
    case Converter::BIG5:
      return convert_big5(c);
    case Converter::HZ:
      return convert_hz(c);
    case Converter::SHIFT_JIS:
    case Converter::CP932:
    case Converter::EUC_JP:
    case Converter::EUC_KR:
    case Converter::CP949:
      // One decoder serves these five, and the converter passed along tells it which encoding to
      // read.
      return convert_east_asian(c, converter);
  }
}

// ---- after the decoder ----

constexpr unsigned char UTF8_MARK[] = {0xEF, 0xBB, 0xBF};

// Drops the U+FEFF that the text begins with; returns the new end.
unsigned char *drop_leading_mark(unsigned char *begin, unsigned char *end) {
  // Only one mark goes: EF BB BF EF BB BF 41 keeps its second mark and becomes EF BB BF 41.
  if (end - begin < 3 || memcmp(begin, UTF8_MARK, 3) != 0) return end;
  memmove(begin, begin + 3, static_cast<size_t>(end - begin - 3));
  return end - 3;
}

// Writes CR LF and a lone CR as LF, in place; returns the new end.
unsigned char *write_line_ends_as_lf(unsigned char *begin, unsigned char *end) {
  auto *cr = static_cast<unsigned char *>(memchr(begin, CR, static_cast<size_t>(end - begin)));
  if (cr == nullptr) return end;
  unsigned char *write = cr;
  const unsigned char *read = cr;
  // Each line end reads one or two bytes and writes one, so `write` never overtakes `read` and no
  // unread byte is lost. "a CR LF CR b" shrinks from 5 bytes to the 4 of "a LF LF b".
  while (read < end) {
    if (*read == CR) {
      *write++ = LF;
      read++;
      // The bound matters for a CR that is the last byte of the text.
      if (read < end && *read == LF) read++;
      continue;
    }
    const auto *next = static_cast<const unsigned char *>(memchr(read, CR, static_cast<size_t>(end - read)));
    const unsigned char *stop = next == nullptr ? end : next;
    // Source and destination overlap when a run is longer than the bytes dropped so far, hence
    // memmove.
    memmove(write, read, static_cast<size_t>(stop - read));
    write += stop - read;
    read = stop;
  }
  return write;
}

// ---- the input ----

struct FreeBlock {
  void operator()(unsigned char *block) const { free(block); }
};

// The text that the decoder reads: the caller's bytes, or their
// quoted-printable decoding.
struct DecoderInput {
  // Points into the caller's buffer or into the block of `decoded`; only the latter is owned here.
  const unsigned char *bytes;
  uint32_t size;
  std::unique_ptr<unsigned char, FreeBlock> decoded;
};

// The offset in the caller's buffer of `at`, a position in the input.
uint32_t source_offset(const DecoderInput &input, const unsigned char *source, uint32_t source_size,
                       const unsigned char *at) {
  const auto offset = static_cast<uint32_t>(at - input.bytes);
  // Without a decoded copy the input is the caller's buffer itself, and the offset needs no
  // translation.
  if (input.decoded == nullptr) return offset;
  // Escapes make the source longer than the decoded text: in "a=41=FF" the decoded byte at offset
  // 2 comes from offset 4.
  return quoted_printable_source_offset(source, source_size, offset);
}

ZuvaConvertError fail(ZuvaConvertError error, uint32_t offset, uint32_t *error_offset) {
  if (error_offset != nullptr) *error_offset = offset;
  return error;
}

}  // namespace

ZuvaConvertError convert_with_limit(int32_t charset, ZuvaSurface surface, const unsigned char *buffer,
                                    uint32_t size, uint32_t flags, uint32_t limit, unsigned char **out,
                                    uint32_t *out_size, uint32_t *error_offset) {
  zuva_assert(buffer != NULL);
  zuva_assert(out != NULL);
  zuva_assert(out_size != NULL);
  *out = nullptr;
  *out_size = 0;
  if ((flags & ~ALL_CONVERT_FLAGS) != 0) return fail(ZUVA_CONVERT_EFLAGS, 0, error_offset);
  // Must come before converter_of, which indexes the catalogue with this number.
  if (!is_catalogued(charset)) return fail(ZUVA_CONVERT_ECHARSET, 0, error_offset);
  const Converter converter = converter_of(charset);
  if (!surface_fits(converter, surface)) return fail(ZUVA_CONVERT_ESURFACE, 0, error_offset);

  DecoderInput input = {buffer, size, nullptr};
  if ((surface & ZUVA_SURFACE_QP) != 0) {
    const QuotedPrintableScan scan = scan_quoted_printable(buffer, size);
    // The scan ran over the caller's bytes, so its offset is reported without source_offset.
    if (!scan.valid) return fail(ZUVA_CONVERT_EILSEQ, scan.invalid_at, error_offset);
    // Decoding never lengthens the text, as "=41" becomes one byte, so the source size is room
    // enough.
    input.decoded.reset(static_cast<unsigned char *>(zuva_malloc(size)));
    input.size = decode_quoted_printable(buffer, size, input.decoded.get());
    input.bytes = input.decoded.get();
  }

  Conversion c(input.bytes, input.size, surface, flags, limit);
  run_decoder(converter, charset, c);
  // Only a stopped conversion fails here; an error noted without a stop lets the text through.
  if (c.stopped) return fail(c.error, source_offset(input, buffer, size, c.error_at), error_offset);

  unsigned char *text = c.output.begin();
  unsigned char *end = c.finished;
  // `text` is null when the decoder has produced no block, and neither in-place step may run on
  // that.
  if (text != nullptr && (flags & ZUVA_CONVERT_KEEP_BOM) == 0) end = drop_leading_mark(text, end);
  if (text != nullptr && (flags & ZUVA_CONVERT_LF) != 0) end = write_line_ends_as_lf(text, end);
  // Measured after both steps, so that a dropped mark or CR does not count against the limit.
  if (c.output.too_long(end)) return fail(ZUVA_CONVERT_ETOOBIG, size, error_offset);
  *out = c.output.release(end, out_size);
  // On success the offset equals `size` if all the input was converted. A smaller one marks where
  // an error was noted that did not stop the decoder.
  if (error_offset != nullptr)
    *error_offset = c.error == ZUVA_CONVERT_OK ? size : source_offset(input, buffer, size, c.error_at);
  return ZUVA_CONVERT_OK;
}

extern "C" {

ZUVA_API ZuvaConvertError zuva_convert_to_utf8(int32_t charset, ZuvaSurface surface,
                                               const unsigned char *buffer, uint32_t size, uint32_t flags,
                                               unsigned char **out, uint32_t *out_size,
                                               uint32_t *error_offset) {
  return convert_with_limit(charset, surface, buffer, size, flags, LARGEST_TEXT, out, out_size, error_offset);
}

ZUVA_API ZuvaConvertError zuva_analyse_and_convert_to_utf8(ZuvaAnalyserState *analyser,
                                                           const unsigned char *buffer, uint32_t size,
                                                           uint32_t flags, ZuvaEncoding *encoding,
                                                           unsigned char **out, uint32_t *out_size,
                                                           uint32_t *error_offset) {
  zuva_assert(analyser != NULL);
  zuva_assert(buffer != NULL);
  zuva_assert(out != NULL);
  zuva_assert(out_size != NULL);
  const ZuvaEncoding found = zuva_analyse_const(analyser, buffer, size);
  // Filled in before the check for an answer, so the caller also sees an unknown charset.
  if (encoding != nullptr) *encoding = found;
  if (found.charset == ZUVA_CS_UNKNOWN) {
    *out = nullptr;
    *out_size = 0;
    return fail(ZUVA_CONVERT_ENOANSWER, 0, error_offset);
  }
  // A sample that the analysis accepted although its end cuts a character
  // short converts without that character.
  const uint32_t end_flag = analyser->options.termination_strictness == 0 ? ZUVA_CONVERT_LENIENT_END : 0;
  // The analysis does not hand over its decoded text: `found.surface` carries the quoted-printable
  // bit, and the conversion decodes the original bytes again. The end flag is only added, so a
  // caller who passed it keeps it under strict termination too.
  return zuva_convert_to_utf8(found.charset, found.surface, buffer, size, flags | end_flag, out, out_size,
                              error_offset);
}

ZUVA_API const char *zuva_convert_strerror(ZuvaConvertError error) {
  // As unsigned, a negative code becomes a huge one, so a single comparison covers both ends: 9
  // gives the last message, 10 and -1 the fallback.
  const auto code = static_cast<uint32_t>(error);
  return code < CONVERT_MESSAGES.size() ? CONVERT_MESSAGES[code] : UNKNOWN_CONVERT_ERROR;
}

}  // extern "C"

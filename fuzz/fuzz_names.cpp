// Charset, surface and encoding names.  The whole input, cut at its first
// zero byte, is looked up as a name of each kind; the lookups must agree
// with a plain walk over the catalogue.  The leading bytes also pick a
// charset, a naming style and surface bits, whose printed names must parse
// back to what was printed.

#include <algorithm>
#include <bit>
#include <string>

#include "catalogue/encnames.h"
#include "core/zuva_private.h"
#include "fuzz_support.h"

namespace {

using zuva_fuzz::require;

// ---- lookups of arbitrary text ----

// The charset by a walk over every alias, to hold the bisection against.
int32_t charset_by_walk(const char *name) {
  if (!is_acceptable_name(name)) return ZUVA_CS_UNKNOWN;
  for (size_t i = 0; i < ALIAS_LIST.size(); i++)
    if (squeeze_compare(name, ALIAS_LIST[i]) == 0) return INDEX_LIST[i];
  return ZUVA_CS_UNKNOWN;
}

ZuvaSurface surface_by_walk(const char *name) {
  for (const ZuvaSurfaceInfo &row : SURFACE_INFO) {
    if (row.zuva == nullptr || row.zuva[0] == '\0') continue;
    if (squeeze_compare(name, row.zuva) == 0) return row.bit;
  }
  return ZUVA_SURFACE_UNKNOWN;
}

constexpr ZuvaSurface NAMED_SURFACES = ZUVA_SURFACE_EOL_CR | ZUVA_SURFACE_EOL_LF | ZUVA_SURFACE_EOL_CRLF |
                                       ZUVA_SURFACE_PERM_21 | ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_QP;

void check_lookups(const std::string &text) {
  const char *name = text.c_str();
  require(zuva_name_to_charset(name) == charset_by_walk(name), "the bisection finds what a walk finds");
  require(zuva_name_to_surface(name) == surface_by_walk(name), "a surface name gives its row's bit");

  const ZuvaEncoding e = zuva_parse_encoding_name(name);
  const size_t slash = text.find('/');
  const std::string charset_part = text.substr(0, slash);
  require(e.charset == zuva_name_to_charset(charset_part.c_str()),
          "the text before the first slash names the charset");
  if (slash == std::string::npos || e.charset == ZUVA_CS_UNKNOWN) {
    require(e.surface == 0, "without a known charset or a slash the surface is 0");
    return;
  }
  require((e.surface & ~(NAMED_SURFACES | ZUVA_SURFACE_UNKNOWN)) == 0,
          "a parsed surface holds named bits only");
}

// ---- round trips of printed names ----

bool has_one_bit_at_most(ZuvaSurface bits) { return std::popcount(bits) <= 1; }

// What parsing a charset name followed by the printed surface `bits` must
// give: the named bits, with ZUVA_SURFACE_UNKNOWN where they contradict
// each other, or where the lone "/" of ZUVA_SURFACE_REMOVE leaves an
// empty piece.
ZuvaSurface reparsed_surface(ZuvaSurface bits) {
  const ZuvaSurface named = bits & NAMED_SURFACES;
  const bool contradictory = !has_one_bit_at_most(named & ZUVA_SURFACE_MASK_EOL) ||
                             !has_one_bit_at_most(named & ZUVA_SURFACE_MASK_PERM);
  const bool empty_piece = (bits & ZUVA_SURFACE_REMOVE) != 0;
  return named | (contradictory || empty_piece ? ZUVA_SURFACE_UNKNOWN : 0);
}

// Every name of a charset is one of its aliases, so it leads back to it.
void check_charset_names(int32_t charset, ZuvaNameStyle style) {
  const char *name = zuva_charset_name(charset, style);
  const bool known_style = style >= ZUVA_NAME_STYLE_ZUVA && style <= ZUVA_NAME_STYLE_MIME;
  if (!known_style) require(name == nullptr, "a style out of range names nothing");
  if (name == nullptr || charset == ZUVA_CS_UNKNOWN || style == ZUVA_NAME_STYLE_HUMAN) return;
  require(zuva_name_to_charset(name) == charset, "a printed charset name leads back to its charset");

  uint32_t n = 0;
  const char **aliases = zuva_get_charset_aliases(charset, &n);
  for (uint32_t i = 0; i < n; i++)
    require(zuva_name_to_charset(aliases[i]) == charset, "every alias leads back to its charset");
  free(aliases);
}

void check_surface_names(int32_t charset, ZuvaSurface bits, ZuvaNameStyle style) {
  char *text = zuva_get_surface_name(bits, style);
  const bool known_style = style >= ZUVA_NAME_STYLE_ZUVA && style <= ZUVA_NAME_STYLE_MIME;
  require((text != nullptr) == known_style, "a surface text exactly for the six styles");
  free(text);
  if (charset == ZUVA_CS_UNKNOWN) return;

  char *surface = zuva_get_surface_name(bits, ZUVA_NAME_STYLE_ZUVA);
  char *full = zuva_strconcat(zuva_charset_name(charset, ZUVA_NAME_STYLE_ZUVA), surface, NULL);
  const ZuvaEncoding e = zuva_parse_encoding_name(full);
  require(e.charset == charset, "a printed encoding name keeps its charset");
  require(e.surface == reparsed_surface(bits), "a printed encoding name gives its surface bits back");
  free(full);
  free(surface);
}

// The codec name of any charset and surface, for text of any bytes: a
// name leads back to its charset and comes with the tools that take it,
// and what is left to undo is a part of the surface that only the library
// undoes.
void check_codec_name(int32_t charset, ZuvaSurface bits, const std::string &text) {
  constexpr ZuvaSurface ONLY_THE_LIBRARY_UNDOES =
      ZUVA_SURFACE_QP | ZUVA_SURFACE_PERM_MIX | ZUVA_SURFACE_PERM_21;
  const ZuvaCodec plain = zuva_codec_name(charset, bits);
  const ZuvaCodec codec =
      zuva_codec_name_of_text(charset, bits, reinterpret_cast<const unsigned char *>(text.data()),
                              static_cast<uint32_t>(text.size()));
  require((plain.name == nullptr) == (codec.name == nullptr),
          "the text changes a codec name, never whether one is");
  require(plain.decoders == codec.decoders && plain.undo == codec.undo, "the text changes the name alone");
  if (codec.name == nullptr) {
    require(codec.decoders == 0 && codec.undo == 0, "no name, no decoders and nothing to undo");
    return;
  }
  require(zuva_name_to_charset(codec.name) == charset, "a codec name leads back to its charset");
  require(codec.decoders != 0, "a codec name is for some tool");
  require((codec.undo & ~(bits & ONLY_THE_LIBRARY_UNDOES)) == 0, "what is left to undo is of the surface");
}

uint32_t read_word(zuva_fuzz::InputHeader &header) {
  uint32_t word = 0;
  for (int i = 0; i < 4; i++) word = (word << 8) | header.next();
  return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Cut at the first zero byte, as a C caller's text would be.
  const auto *chars = reinterpret_cast<const char *>(data);
  const std::string text(chars, std::find(chars, chars + size, '\0'));
  check_lookups(text);

  zuva_fuzz::InputHeader header(data, size);
  const int32_t charset = static_cast<int32_t>(header.next() % (NUMBER_OF_CHARSETS + 1)) - 1;
  // Styles from -1 to 6: the six and one out of range on either side.
  const auto style = static_cast<ZuvaNameStyle>(header.next() % 8) - 1;
  const ZuvaSurface bits = read_word(header);
  check_charset_names(charset, style);
  check_surface_names(charset, bits, style);
  check_codec_name(charset, bits, text);
  return 0;
}

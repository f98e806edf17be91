// The charset catalogue: identifiers, names in six styles, aliases, flags
// and natural surfaces; and the surface catalogue with the parsing and
// printing of encoding names such as "KOI8-R/CRLF".
//
// Everything here is derived from the charset records (charsets.h) at
// compile time: the sorted ALIAS_LIST and INDEX_LIST that the lookup
// bisects, and CHARSET_INFO with the positions of the style names.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "catalogue/encnames.h"
#include "core/zuva_private.h"

namespace {

struct Alias {
  const char *name;
  int32_t charset;
};

// Every alias of every charset, from the records: the distinct style
// names of each, its other aliases and its new codec names.
constexpr std::array<Alias, NUMBER_OF_ALIASES> aliases_by_charset() {
  std::array<Alias, NUMBER_OF_ALIASES> aliases{};
  size_t next = 0;
  for (size_t id = 0; id < std::size(CHARSET_RECORDS); id++) {
    const auto charset = static_cast<int32_t>(id);
    for_each_alias(CHARSET_RECORDS[id], [&](const char *alias) { aliases[next++] = {alias, charset}; });
  }
  return aliases;
}

// Plain byte order, as strcmp orders names.
constexpr int byte_compare(const char *x, const char *y) {
  while (*x != '\0' && *x == *y) {
    x++;
    y++;
  }
  return static_cast<unsigned char>(*x) - static_cast<unsigned char>(*y);
}

// The order of ALIAS_LIST: by squeezed name, equal squeezed names in byte
// order, so that the list has one well-defined order.
constexpr bool alias_less(const Alias &a, const Alias &b) {
  const int squeezed = squeeze_compare(a.name, b.name);
  return squeezed != 0 ? squeezed < 0 : byte_compare(a.name, b.name) < 0;
}

constexpr std::array<Alias, NUMBER_OF_ALIASES> sorted_aliases() {
  std::array<Alias, NUMBER_OF_ALIASES> sorted = aliases_by_charset();
  std::sort(sorted.begin(), sorted.end(), alias_less);
  return sorted;
}

constexpr std::array<Alias, NUMBER_OF_ALIASES> SORTED_ALIASES = sorted_aliases();

constexpr bool aliases_are_consistent() {
  for (size_t i = 0; i < SORTED_ALIASES.size(); i++) {
    const Alias &a = SORTED_ALIASES[i];
    if (!is_acceptable_name(a.name) || a.charset < 0 || a.charset >= NUMBER_OF_CHARSETS) return false;
    if (i == 0) continue;
    const Alias &prev = SORTED_ALIASES[i - 1];
    if (byte_compare(prev.name, a.name) == 0) return false;  // listed twice
    if (squeeze_compare(prev.name, a.name) == 0 && prev.charset != a.charset) return false;
  }
  return true;
}
static_assert(aliases_are_consistent(),
              "aliases are name characters with a letter or digit, unique, and equal aliases "
              "name one charset");

constexpr bool every_charset_has_an_alias() {
  for (int32_t cs = 0; cs < NUMBER_OF_CHARSETS; cs++)
    if (std::none_of(SORTED_ALIASES.begin(), SORTED_ALIASES.end(),
                     [cs](const Alias &a) { return a.charset == cs; }))
      return false;
  return true;
}
static_assert(every_charset_has_an_alias());

static_assert(byte_compare(SORTED_ALIASES.front().name, "10646") == 0);
static_assert(byte_compare(SORTED_ALIASES.back().name, "x-sjis") == 0);

constexpr int32_t NO_NAME = -1;

// Position in ALIAS_LIST of the alias spelled exactly `name`; a name that is
// no alias of `charset` fails the build.
constexpr int32_t name_of(int32_t charset, const char *name) {
  for (size_t i = 0; i < SORTED_ALIASES.size(); i++)
    if (byte_compare(SORTED_ALIASES[i].name, name) == 0) {
      if (SORTED_ALIASES[i].charset != charset) throw "style name belongs to another charset";
      return static_cast<int32_t>(i);
    }
  throw "style name is not an alias";
}

template <typename T, typename F>
constexpr std::array<T, NUMBER_OF_ALIASES> project(F field) {
  std::array<T, NUMBER_OF_ALIASES> out{};
  for (size_t i = 0; i < SORTED_ALIASES.size(); i++) out[i] = field(SORTED_ALIASES[i]);
  return out;
}

// A style name, as its position in ALIAS_LIST; null as NO_NAME.
constexpr int32_t style_name(int32_t charset, const char *name) {
  return name == nullptr ? NO_NAME : name_of(charset, name);
}

constexpr std::array<ZuvaCharsetInfo, NUMBER_OF_CHARSETS> charset_table() {
  std::array<ZuvaCharsetInfo, NUMBER_OF_CHARSETS> table{};
  for (size_t id = 0; id < std::size(CHARSET_RECORDS); id++) {
    const CharsetRecord &record = CHARSET_RECORDS[id];
    const auto charset = static_cast<int32_t>(id);
    if (record.zuva == nullptr || record.rfc1345 == nullptr)
      throw "a charset without its own or RFC 1345 name";
    table[id] = {style_name(charset, record.zuva),
                 style_name(charset, record.rfc1345),
                 style_name(charset, record.cstocs),
                 style_name(charset, record.iconv),
                 style_name(charset, record.mime),
                 record.human,
                 record.flags,
                 record.natural_surface};
  }
  return table;
}

bool in_range(int32_t charset) { return charset >= 0 && charset < NUMBER_OF_CHARSETS; }

const char *alias_at(int32_t position) {
  return position < 0 ? nullptr : ALIAS_LIST[static_cast<size_t>(position)];
}

}  // namespace

constexpr std::array<ZuvaCharsetInfo, NUMBER_OF_CHARSETS> CHARSET_INFO = charset_table();
constexpr std::array<const char *, NUMBER_OF_ALIASES> ALIAS_LIST =
    project<const char *>([](const Alias &a) { return a.name; });
constexpr std::array<int32_t, NUMBER_OF_ALIASES> INDEX_LIST =
    project<int32_t>([](const Alias &a) { return a.charset; });

constexpr std::array<ZuvaSurfaceInfo, NUMBER_OF_SURFACES> SURFACE_INFO = {{
    {"CR", "CR line terminators", ZUVA_SURFACE_EOL_CR},
    {"LF", "LF line terminators", ZUVA_SURFACE_EOL_LF},
    {"CRLF", "CRLF line terminators", ZUVA_SURFACE_EOL_CRLF},
    {nullptr, "Mixed line terminators", ZUVA_SURFACE_EOL_MIX},
    {nullptr, "Surrounded by/intermixed with non-text data", ZUVA_SURFACE_EOL_BIN},
    {"21", "Byte order reversed in pairs (1,2 -> 2,1)", ZUVA_SURFACE_PERM_21},
    {"4321", "Byte order reversed in quadruples (1,2,3,4 -> 4,3,2,1)", ZUVA_SURFACE_PERM_4321},
    {nullptr, "Both little and big endian chunks, concatenated", ZUVA_SURFACE_PERM_MIX},
    {"qp", "Quoted-printable encoded", ZUVA_SURFACE_QP},
    {"", "", ZUVA_SURFACE_REMOVE},
}};

// zuva.h writes the masks as numbers, for C callers: each must be exactly
// the union of its bits, and the whole mask that of the surface table.
static_assert(ZUVA_SURFACE_MASK_EOL == (ZUVA_SURFACE_EOL_CR | ZUVA_SURFACE_EOL_LF | ZUVA_SURFACE_EOL_CRLF |
                                        ZUVA_SURFACE_EOL_MIX | ZUVA_SURFACE_EOL_BIN));
static_assert(ZUVA_SURFACE_MASK_PERM ==
              (ZUVA_SURFACE_PERM_21 | ZUVA_SURFACE_PERM_4321 | ZUVA_SURFACE_PERM_MIX));
static_assert([] {
  ZuvaSurface all = 0;
  for (const ZuvaSurfaceInfo &row : SURFACE_INFO) all |= row.bit;
  return all == ZUVA_SURFACE_MASK_ALL &&
         all == (ZUVA_SURFACE_MASK_EOL | ZUVA_SURFACE_MASK_PERM | ZUVA_SURFACE_QP | ZUVA_SURFACE_REMOVE);
}());

namespace {

constexpr size_t LAST_ALIAS = NUMBER_OF_ALIASES - 1;

int count_bits(uint32_t bits) {
  int n = 0;
  for (; bits != 0; bits >>= 1) n += static_cast<int>(bits & 1);
  return n;
}

// A parsed surface that cannot be real: two line-terminator kinds, two byte
// orders, or a removal or unknown surface.
bool is_contradictory(ZuvaSurface surface) {
  return count_bits(surface & ZUVA_SURFACE_MASK_EOL) > 1 ||
         count_bits(surface & ZUVA_SURFACE_MASK_PERM) > 1 ||
         (surface & (ZUVA_SURFACE_REMOVE | ZUVA_SURFACE_UNKNOWN)) != 0;
}

char *surface_text_zuva(ZuvaSurface surface) {
  char *text = zuva_strdup("");
  for (const ZuvaSurfaceInfo &row : SURFACE_INFO)
    if ((surface & row.bit) != 0 && row.zuva != nullptr) text = zuva_strappend(text, "/", row.zuva, NULL);
  return text;
}

char *surface_text_human(ZuvaSurface surface) {
  char *text = zuva_strdup("");
  for (const ZuvaSurfaceInfo &row : SURFACE_INFO)
    if ((surface & row.bit) != 0) text = zuva_strappend(text, row.human, "\n", NULL);
  return text;
}

// Whether the units of a charset are 32-bit, where ZUVA_SURFACE_PERM_21
// swaps the bytes of each pair within them.
bool has_32bit_units(const CharsetRecord &record) { return (record.flags & ZUVA_CHARSET_32BIT) != 0; }

// The codec name for a surface that the charset carries: the reversed
// name for 16-bit units in pairs reversed (21) and 32-bit units reversed
// whole (4321, and 3412 once its pairs are swapped back), the charset's
// own name otherwise (mixed chunks are brought to the own order first).
const char *codec_for_surface(const CharsetRecord &record, ZuvaSurface surface) {
  const ZuvaSurface reversing = has_32bit_units(record) ? ZUVA_SURFACE_PERM_4321 : ZUVA_SURFACE_PERM_21;
  const bool reversed = record.codec.reversed != nullptr && (surface & reversing) != 0;
  return reversed ? record.codec.reversed : record.codec.name;
}

// Whether the text begins with U+FEFF in the units and byte order that
// `name`, one of the record's two ordered codec names, reads.
bool begins_with_mark(const CharsetRecord &record, const char *name, const unsigned char *buffer,
                      uint32_t size) {
  const bool reversed = name == record.codec.reversed;
  const std::string_view mark = has_32bit_units(record) ? (reversed ? std::string_view("\xFF\xFE\0\0", 4)
                                                                    : std::string_view("\0\0\xFE\xFF", 4))
                                                        : (reversed ? "\xFF\xFE" : "\xFE\xFF");
  return size >= mark.size() && memcmp(buffer, mark.data(), mark.size()) == 0;
}

// What other decoders leave undone: quoted-printable, chunks of both byte
// orders, and the pair swap within 32-bit units (orders 2143 and 3412).
ZuvaSurface surface_left_to_undo(const CharsetRecord &record, ZuvaSurface surface) {
  ZuvaSurface undo = surface & (ZUVA_SURFACE_QP | ZUVA_SURFACE_PERM_MIX);
  if (has_32bit_units(record)) undo |= surface & ZUVA_SURFACE_PERM_21;
  return undo;
}

}  // namespace

extern "C" {

ZUVA_API uint32_t zuva_number_of_charsets(void) { return NUMBER_OF_CHARSETS; }

ZUVA_API const char *zuva_charset_name(int32_t charset, ZuvaNameStyle whatname) {
  if (charset == ZUVA_CS_UNKNOWN) {
    switch (whatname) {
      case ZUVA_NAME_STYLE_ZUVA:
      case ZUVA_NAME_STYLE_RFC1345:
      case ZUVA_NAME_STYLE_MIME:
        return "unknown";
      case ZUVA_NAME_STYLE_CSTOCS:
      case ZUVA_NAME_STYLE_ICONV:
        return "???";
      case ZUVA_NAME_STYLE_HUMAN:
        return "Unrecognized encoding";
      default:
        return nullptr;
    }
  }
  if (!in_range(charset)) return nullptr;
  const ZuvaCharsetInfo &info = CHARSET_INFO[static_cast<size_t>(charset)];
  switch (whatname) {
    case ZUVA_NAME_STYLE_ZUVA:
      return alias_at(info.zuva);
    case ZUVA_NAME_STYLE_RFC1345:
      return alias_at(info.rfc1345);
    case ZUVA_NAME_STYLE_CSTOCS:
      return alias_at(info.cstocs);
    case ZUVA_NAME_STYLE_ICONV:
      return alias_at(info.iconv);
    case ZUVA_NAME_STYLE_MIME:
      return alias_at(info.mime);
    case ZUVA_NAME_STYLE_HUMAN:
      return info.human;
    default:
      return nullptr;
  }
}

ZUVA_API const char **zuva_get_charset_aliases(int32_t charset, uint32_t *n) {
  zuva_assert(n != NULL);
  uint32_t count = 0;
  for (int32_t id : INDEX_LIST) count += id == charset ? 1 : 0;
  auto **aliases = static_cast<const char **>(zuva_malloc(count * static_cast<uint32_t>(sizeof(char *))));
  uint32_t filled = 0;
  for (size_t i = 0; i < INDEX_LIST.size(); i++)
    if (INDEX_LIST[i] == charset) aliases[filled++] = ALIAS_LIST[i];
  *n = count;
  return aliases;
}

ZUVA_API ZuvaCharsetFlags zuva_charset_properties(int32_t charset) {
  return in_range(charset) ? CHARSET_INFO[static_cast<size_t>(charset)].flags : 0;
}

ZUVA_API ZuvaSurface zuva_charset_natural_surface(int32_t charset) {
  return in_range(charset) ? CHARSET_INFO[static_cast<size_t>(charset)].nsurface : 0;
}

ZUVA_API int32_t zuva_name_to_charset(const char *csname) {
  if (csname == nullptr || *csname == '\0' || !is_acceptable_name(csname)) return ZUVA_CS_UNKNOWN;

  // The name must lie strictly between the first and last alias for the
  // bisection below, which never looks at its bounds.
  int cmp = squeeze_compare(csname, ALIAS_LIST[0]);
  if (cmp < 0) return ZUVA_CS_UNKNOWN;
  if (cmp == 0) return INDEX_LIST[0];
  cmp = squeeze_compare(csname, ALIAS_LIST[LAST_ALIAS]);
  if (cmp > 0) return ZUVA_CS_UNKNOWN;
  if (cmp == 0) return INDEX_LIST[LAST_ALIAS];

  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(LAST_ALIAS);
  while (lo + 1 < hi) {
    const int32_t mid = (lo + hi) / 2;
    cmp = squeeze_compare(csname, ALIAS_LIST[static_cast<size_t>(mid)]);
    if (cmp == 0) return INDEX_LIST[static_cast<size_t>(mid)];
    if (cmp < 0)
      hi = mid;
    else
      lo = mid;
  }
  return ZUVA_CS_UNKNOWN;
}

ZUVA_API ZuvaCodec zuva_codec_name(int32_t charset, ZuvaSurface surface) {
  const ZuvaCodec none = {nullptr, 0, 0};
  if (!in_range(charset)) return none;
  const CharsetRecord &record = CHARSET_RECORDS[static_cast<size_t>(charset)];
  if (record.codec.name == nullptr || !surface_fits(record.converter, surface)) return none;
  return {codec_for_surface(record, surface), record.codec.decoders, surface_left_to_undo(record, surface)};
}

ZUVA_API ZuvaCodec zuva_codec_name_of_text(int32_t charset, ZuvaSurface surface, const unsigned char *buffer,
                                           uint32_t size) {
  ZuvaCodec codec = zuva_codec_name(charset, surface);
  if (codec.name == nullptr || codec.undo != 0) return codec;
  zuva_assert(buffer != NULL || size == 0);
  const CharsetRecord &record = CHARSET_RECORDS[static_cast<size_t>(charset)];
  if (record.codec.marked != nullptr && begins_with_mark(record, codec.name, buffer, size))
    codec.name = record.codec.marked;
  return codec;
}

ZUVA_API char *zuva_get_surface_name(ZuvaSurface surface, ZuvaNameStyle whatname) {
  switch (whatname) {
    case ZUVA_NAME_STYLE_ZUVA:
      return surface_text_zuva(surface);
    case ZUVA_NAME_STYLE_HUMAN:
      return surface_text_human(surface);
    case ZUVA_NAME_STYLE_RFC1345:
    case ZUVA_NAME_STYLE_CSTOCS:
    case ZUVA_NAME_STYLE_ICONV:
    case ZUVA_NAME_STYLE_MIME:
      return zuva_strdup("");
    default:
      return nullptr;
  }
}

ZUVA_API ZuvaSurface zuva_name_to_surface(const char *sname) {
  if (sname == nullptr) return ZUVA_SURFACE_UNKNOWN;
  for (const ZuvaSurfaceInfo &row : SURFACE_INFO) {
    if (row.zuva == nullptr || *row.zuva == '\0') continue;
    if (squeeze_compare(row.zuva, sname) == 0) return row.bit;
  }
  return ZUVA_SURFACE_UNKNOWN;
}

ZUVA_API ZuvaEncoding zuva_parse_encoding_name(const char *name) {
  ZuvaEncoding result = {ZUVA_CS_UNKNOWN, 0};
  if (name == nullptr) return result;

  char *copy = zuva_strdup(name);
  char *slash = strchr(copy, '/');
  if (slash == nullptr) {
    result.charset = zuva_name_to_charset(copy);
    free(copy);
    return result;
  }

  *slash = '\0';
  result.charset = zuva_name_to_charset(copy);
  if (result.charset == ZUVA_CS_UNKNOWN) {
    free(copy);
    return result;
  }

  // Every piece after the charset is a surface name, empty pieces included.
  ZuvaSurface surface = 0;
  char *piece = slash + 1;
  for (;;) {
    char *next = strchr(piece, '/');
    if (next != nullptr) *next = '\0';
    surface |= zuva_name_to_surface(piece);
    if (next == nullptr) break;
    piece = next + 1;
  }
  free(copy);

  if (is_contradictory(surface)) surface |= ZUVA_SURFACE_UNKNOWN;
  result.surface = surface;
  return result;
}

}  // extern "C"

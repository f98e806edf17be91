// --list: the library's languages, charsets, aliases and surfaces, as
// aligned text columns or as one JSON object per line.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"

namespace zuva_cli {

namespace {

using Row = std::vector<std::string>;

// One bit with the word shown for it; the order of the table below is the order in which
// flag_names() gives the words.
struct CharsetFlag {
  ZuvaCharsetFlags bit;
  const char *name;
};

// The library gives the flags as bits only; these are the tool's words
// for them.
inline constexpr CharsetFlag CHARSET_FLAGS[] = {
    {ZUVA_CHARSET_7BIT, "7bit"},     {ZUVA_CHARSET_8BIT, "8bit"},       {ZUVA_CHARSET_16BIT, "16bit"},
    {ZUVA_CHARSET_32BIT, "32bit"},   {ZUVA_CHARSET_FIXED, "fixed"},     {ZUVA_CHARSET_VARIABLE, "variable"},
    {ZUVA_CHARSET_BINARY, "binary"}, {ZUVA_CHARSET_REGULAR, "regular"}, {ZUVA_CHARSET_MULTIBYTE, "multibyte"},
};

// Stands in an aligned column where there is nothing to show.
inline constexpr const char *NOTHING = "-";

// Rows in columns two spaces apart; the last column is not padded.
void print_columns(const std::vector<Row> &rows) {
  // Two passes: the widest cell of each column must be known before the first row can be padded.
  // No rows at all print nothing, which the JSON lists rely on.
  std::vector<size_t> widths;
  for (const Row &row : rows) {
    // Rows may differ in length; taking the maximum keeps a short row from dropping the widths of
    // columns that only longer rows have.
    widths.resize(std::max(widths.size(), row.size()));
    for (size_t i = 0; i < row.size(); i++) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const Row &row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); i++) {
      line += row[i];
      // The subtraction cannot wrap, as no cell is longer than its column's width. With "bit" and
      // "16" in a column, the width is 3, and "16" gets 3 - 2 + 2 = 3 spaces.
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    line += '\n';
    fputs(line.c_str(), stdout);
  }
}

// The text and its line feed go out together, so that each object ends its own line.
void print_json(const JsonWriter &json) { fputs((json.text() + "\n").c_str(), stdout); }

// Takes the library's names as they come, so that a null pointer is caught before a std::string is
// made from it.
std::string or_nothing(const char *text) { return text == nullptr ? NOTHING : text; }

std::string or_nothing(const std::string &text) { return text.empty() ? NOTHING : text; }

// A bit that CHARSET_FLAGS does not list is left out without notice; the JSON output also gives
// the flags as a number, where such a bit still shows.
std::vector<std::string> flag_names(ZuvaCharsetFlags flags) {
  std::vector<std::string> names;
  for (const CharsetFlag &flag : CHARSET_FLAGS)
    if ((flags & flag.bit) != 0) names.push_back(flag.name);
  return names;
}

// The separator goes before every part except while the text is still empty: "7bit" and "fixed"
// with "," give "7bit,fixed". No parts give an empty text, which or_nothing() can turn into a
// dash.
std::string joined(const std::vector<std::string> &parts, const char *separator) {
  std::string text;
  for (const std::string &part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

// Only the pointers are copied out of the array that `codes` owns; the strings themselves stay the
// library's.
std::vector<const char *> language_codes() {
  uint32_t n = 0;
  const Owned<const char *> codes(zuva_get_languages(&n));
  return std::vector<const char *>(codes.get(), codes.get() + n);
}

// A null list counts as no charsets, which list_languages() shows as a language with multibyte
// encodings only.
std::vector<int32_t> language_charsets(const char *code) {
  uint32_t n = 0;
  const Owned<int32_t> charsets(zuva_get_language_charsets(code, &n));
  if (charsets == nullptr) return {};
  return std::vector<int32_t>(charsets.get(), charsets.get() + n);
}

// Charset ids run from 0 without gaps, so the count alone gives them all.
std::vector<int32_t> all_charsets() {
  std::vector<int32_t> ids(zuva_number_of_charsets());
  for (size_t i = 0; i < ids.size(); i++) ids[i] = static_cast<int32_t>(i);
  return ids;
}

// Unlike language_codes(), this copies the characters too, so the result depends on nothing of the
// library's.
std::vector<std::string> aliases(int32_t charset) {
  uint32_t n = 0;
  const Owned<const char *> list(zuva_get_charset_aliases(charset, &n));
  return std::vector<std::string>(list.get(), list.get() + n);
}

// The natural surface's own names, without the leading slash.
std::vector<std::string> surface_names(ZuvaSurface surface) {
  // surface_bits() splits the surface into single bits and strips the slash; bits without a name
  // are dropped here.
  std::vector<std::string> names;
  for (const SurfaceBit &bit : surface_bits(surface))
    if (!bit.name.empty()) names.push_back(bit.name);
  return names;
}

// The column names of the charset list, in the order of its rows.
Row charset_heading() {
  // list_charsets() builds its rows in this same order, with the same style skipped; a column
  // added or moved here must change there too, or the headings stand over the wrong cells.
  Row heading{"id"};
  for (const NameStyle &entry : NAME_STYLES)
    if (entry.style != ZUVA_NAME_STYLE_HUMAN) heading.push_back(entry.name);
  heading.insert(heading.end(), {"flags", "surface", "human"});
  return heading;
}

// ------------------------------------------------------------------
// The lists
// ------------------------------------------------------------------

void list_languages(bool json) {
  // Filled for the text form only; with JSON it stays empty and the final print_columns() writes
  // nothing.
  std::vector<Row> rows;
  for (const char *code : language_codes()) {
    const std::vector<int32_t> charsets = language_charsets(code);
    std::vector<std::string> names;
    // One name for each id, in the same order, so that the two JSON arrays match index by index.
    for (int32_t charset : charsets) names.push_back(charset_zuva_name(charset));
    if (json) {
      JsonWriter out;
      out.begin_object().key("code").string(code).key("name").string_or_null(
          zuva_language_english_name(code));
      out.key("charsets").begin_array();
      for (int32_t charset : charsets) out.number(charset);
      out.end_array().key("charset_names").begin_array();
      for (const std::string &name : names) out.string(name);
      print_json(out.end_array().end_object());
    } else {
      rows.push_back({code, or_nothing(zuva_language_english_name(code)),
                      names.empty() ? "(multibyte encodings only)" : joined(names, " ")});
    }
  }
  print_columns(rows);
}

void list_charsets(bool json) {
  std::vector<Row> rows;
  if (!json) rows.push_back(charset_heading());
  for (int32_t charset : all_charsets()) {
    const ZuvaCharsetFlags flags = zuva_charset_properties(charset);
    const ZuvaSurface natural = zuva_charset_natural_surface(charset);
    if (json) {
      JsonWriter out;
      // Every naming style becomes a key, the human one included; a style without a name for this
      // charset gives null instead of a missing key.
      out.begin_object().key("charset").number(charset).key("names").begin_object();
      for (const NameStyle &entry : NAME_STYLES)
        out.key(entry.name).string_or_null(zuva_charset_name(charset, entry.style));
      out.end_object().key("flags").number(flags).key("flag_names").begin_array();
      for (const std::string &name : flag_names(flags)) out.string(name);
      out.end_array().key("natural_surface").number(natural).key("natural_surface_names").begin_array();
      for (const std::string &name : surface_names(natural)) out.string(name);
      print_json(out.end_array().end_object());
      continue;
    }
    // The description is long and goes last, after the flags and surface.
    Row row{std::to_string(charset)};
    for (const NameStyle &entry : NAME_STYLES)
      if (entry.style != ZUVA_NAME_STYLE_HUMAN)
        row.push_back(or_nothing(zuva_charset_name(charset, entry.style)));
    row.push_back(joined(flag_names(flags), ","));
    row.push_back(or_nothing(joined(surface_names(natural), "/")));
    row.push_back(or_nothing(zuva_charset_name(charset, ZUVA_NAME_STYLE_HUMAN)));
    rows.push_back(row);
  }
  print_columns(rows);
}

// Written line by line without columns, so nothing has to be collected first.
void list_aliases(bool json) {
  for (int32_t charset : all_charsets()) {
    const std::vector<std::string> names = aliases(charset);
    if (json) {
      JsonWriter out;
      out.begin_object().key("charset").number(charset).key("zuva").string(charset_zuva_name(charset));
      out.key("aliases").begin_array();
      for (const std::string &name : names) out.string(name);
      print_json(out.end_array().end_object());
    } else {
      fputs((charset_zuva_name(charset) + ": " + joined(names, " ") + "\n").c_str(), stdout);
    }
  }
}

// The bits come from described_surface_bits(), so the human text is never empty, while the name
// may be: null in JSON, a dash in the columns.
void list_surfaces(bool json) {
  std::vector<Row> rows;
  if (!json) rows.push_back({"bit", "name", "human"});
  for (const SurfaceBit &bit : described_surface_bits()) {
    if (json) {
      JsonWriter out;
      out.begin_object().key("bit").number(bit.bit);
      out.key("name").string_or_null(bit.name.empty() ? nullptr : bit.name.c_str());
      print_json(out.key("human").string(bit.human).end_object());
    } else {
      rows.push_back({std::to_string(bit.bit), or_nothing(bit.name), bit.human});
    }
  }
  print_columns(rows);
}

// A name that --list accepts and the function that prints it; a new list needs only a new entry in
// LISTS.
struct List {
  const char *name;
  void (*print)(bool json);
};

inline constexpr List LISTS[] = {
    {"languages", list_languages},
    {"charsets", list_charsets},
    {"aliases", list_aliases},
    {"surfaces", list_surfaces},
};

}  // namespace

// The name must match exactly, case included. For an unknown one nothing is printed, and false
// leaves the error to the caller.
bool print_list(std::string_view what, bool json) {
  for (const List &list : LISTS) {
    if (what == list.name) {
      list.print(json);
      return true;
    }
  }
  return false;
}

}  // namespace zuva_cli

// What the library calls charsets, surfaces and naming styles, in the
// forms the tool's outputs need.
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"

namespace zuva_cli {

namespace {

inline constexpr unsigned SURFACE_BITS = 32;

// The library's texts as an owned std::string ("" for null).
std::string take_text(char *text) {
  const Owned<char> owner(text);
  return text == nullptr ? std::string() : std::string(text);
}

}  // namespace

std::optional<ZuvaNameStyle> find_name_style(std::string_view name) {
  for (const NameStyle &entry : NAME_STYLES)
    if (name == entry.name) return entry.style;
  return std::nullopt;
}

const char *name_style_name(ZuvaNameStyle style) {
  for (const NameStyle &entry : NAME_STYLES)
    if (entry.style == style) return entry.name;
  return "?";
}

std::vector<std::string> decoder_names(uint32_t decoders) {
  struct Decoder {
    uint32_t bit;
    const char *name;
  };
  constexpr Decoder DECODERS[] = {
      {ZUVA_CODEC_ICONV, "iconv"}, {ZUVA_CODEC_PYTHON, "python"}, {ZUVA_CODEC_WHATWG, "whatwg"}};
  std::vector<std::string> names;
  for (const Decoder &decoder : DECODERS)
    if ((decoders & decoder.bit) != 0) names.push_back(decoder.name);
  return names;
}

std::string charset_zuva_name(int32_t charset) {
  const char *name = zuva_charset_name(charset, ZUVA_NAME_STYLE_ZUVA);
  return name == nullptr ? std::string("?") : std::string(name);
}

std::string surface_zuva_text(ZuvaSurface surface) {
  return take_text(zuva_get_surface_name(surface, ZUVA_NAME_STYLE_ZUVA));
}

std::vector<std::string> surface_descriptions(ZuvaSurface surface) {
  // The human style gives one line per described bit, each ended by a line
  // feed; a bit with an empty description gives an empty line, skipped here.
  const std::string text = take_text(zuva_get_surface_name(surface, ZUVA_NAME_STYLE_HUMAN));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<SurfaceBit> surface_bits(ZuvaSurface surface) {
  std::vector<SurfaceBit> bits;
  for (unsigned i = 0; i < SURFACE_BITS; i++) {
    const ZuvaSurface bit = ZuvaSurface{1} << i;
    if ((surface & bit) == 0) continue;
    std::string name = surface_zuva_text(bit);
    if (!name.empty() && name[0] == '/') name.erase(0, 1);
    const std::vector<std::string> human = surface_descriptions(bit);
    bits.push_back({bit, name, human.empty() ? std::string() : human[0]});
  }
  return bits;
}

std::vector<SurfaceBit> described_surface_bits() {
  std::vector<SurfaceBit> described;
  for (const SurfaceBit &bit : surface_bits(~ZuvaSurface{0}))
    if (!bit.human.empty()) described.push_back(bit);
  return described;
}

}  // namespace zuva_cli

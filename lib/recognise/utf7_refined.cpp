// The refined reading of UTF-7: the units of the shifted runs read as text
// of the language, where the classic test counts them.

#include "recognise/utf7_refined.h"

#include <cstring>

#include "catalogue/charsets.h"
#include "core/text_characters.h"
#include "scan/utf7_form.h"
#include "statistics/statistics.h"

namespace {

// What the shifted runs of a 7-bit sample read as.
struct Utf7Reading {
  bool valid = true;
  uint64_t characters = 0;  // of the language or common signs, beyond ASCII
};

// One shifted run from `p` (after its "+"): valid when its bits make
// whole UTF-16 units, with at most five zero bits left over, and each unit
// is text of the language.  Returns where the run ends.
const unsigned char *read_shifted_run(const ZuvaRefinedLanguage *language, const unsigned char *p,
                                      const unsigned char *end, Utf7Reading &reading) {
  uint32_t bits = 0;
  unsigned nbits = 0;
  for (; p < end && BASE64[*p] != 0; p++) {
    bits = (bits << BASE64_BITS | static_cast<uint32_t>(BASE64[*p] - 1)) & 0x3FFFFF;
    nbits += BASE64_BITS;
    if (nbits < UTF7_UNIT_BITS) continue;
    nbits -= UTF7_UNIT_BITS;
    const uint32_t unit = bits >> nbits & 0xFFFF;
    const bool surrogate = unit >= HIGH_SURROGATE && unit <= LOW_SURROGATE_END;
    if (surrogate || is_language_character(language, unit) || is_common_sign(unit)) {
      reading.characters++;
    } else if (!is_ascii_text(unit)) {
      reading.valid = false;
    }
  }
  if (nbits >= BASE64_BITS || (bits & ((1u << nbits) - 1)) != 0) reading.valid = false;
  return p < end && *p == UTF7_SHIFT_OUT ? p + 1 : p;
}

}  // namespace

bool refine_utf7(ZuvaAnalyserState *analyser) {
  if (analyser->statistics.counts[UTF7_SHIFT_IN] == 0) return false;
  const unsigned char *p = analyser->sample.buffer;
  const unsigned char *end = p + analyser->sample.size;
  const ZuvaRefinedLanguage *language = analyser->lang->refined;
  Utf7Reading reading;
  while (reading.valid) {
    p = static_cast<const unsigned char *>(memchr(p, UTF7_SHIFT_IN, static_cast<size_t>(end - p)));
    if (p == nullptr) break;
    p++;
    // "+-" is a plus sign; a plus before anything but base64 is one too.
    if (p < end && BASE64[*p] != 0) p = read_shifted_run(language, p, end, reading);
  }
  if (!reading.valid || reading.characters == 0) return false;
  analyser->result.charset = CS_UTF7;
  analyser->result.surface |=
      zuva_eol_surface(analyser->sample.buffer, analyser->sample.size, analyser->statistics.counts);
  return true;
}

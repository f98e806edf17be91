// The conversion to UTF-8.  The leading bytes pick a charset, surface bits
// and flags; the rest is the text.  Whatever the bytes, the conversion
// gives well-formed UTF-8 (which converts to itself) or an error with an
// offset inside the text; with ZUVA_CONVERT_REPLACE nothing but the
// arguments, broken quoted-printable and the size limit makes it fail.

#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "zuva.h"

namespace {

using zuva_fuzz::require;

// The surface bits that a byte picks: the byte's own bits mapped onto
// line ends, byte orders and quoted-printable, and now and then a bit
// that no charset carries.
ZuvaSurface surface_of(uint8_t byte) {
  ZuvaSurface surface = byte & ZUVA_SURFACE_MASK_EOL & 0x07;
  if ((byte & 0x08) != 0) surface |= ZUVA_SURFACE_PERM_21;
  if ((byte & 0x10) != 0) surface |= ZUVA_SURFACE_PERM_4321;
  if ((byte & 0x20) != 0) surface |= ZUVA_SURFACE_PERM_MIX;
  if ((byte & 0x40) != 0) surface |= ZUVA_SURFACE_QP;
  if ((byte & 0x80) != 0) surface |= ZUVA_SURFACE_UNKNOWN;
  return surface;
}

// Well-formed UTF-8 converts to exactly itself.
void require_well_formed(const unsigned char *text, uint32_t size) {
  unsigned char *again = nullptr;
  uint32_t again_size = 0;
  const ZuvaConvertError error = zuva_convert_to_utf8(zuva_name_to_charset("UTF-8"), 0, text, size,
                                                      ZUVA_CONVERT_KEEP_BOM, &again, &again_size, nullptr);
  require(error == ZUVA_CONVERT_OK, "the converted text is well-formed UTF-8");
  require(again_size == size && memcmp(again, text, size) == 0, "well-formed UTF-8 converts to itself");
  free(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  zuva_fuzz::InputHeader header(data, size);
  const auto charset = static_cast<int32_t>(header.next() % (zuva_number_of_charsets() + 1)) - 1;
  const ZuvaSurface surface = surface_of(header.next());
  const uint32_t flags = header.next() % 32;
  const unsigned char *text = header.rest();
  const auto length = static_cast<uint32_t>(header.rest_size());

  unsigned char *out = nullptr;
  uint32_t out_size = 0;
  uint32_t offset = 0;
  const ZuvaConvertError error =
      zuva_convert_to_utf8(charset, surface, text, length, flags, &out, &out_size, &offset);
  require(offset <= length, "the offset lies in the text");
  if (error != ZUVA_CONVERT_OK) {
    require(out == nullptr && out_size == 0, "a failure gives no text");
    const bool argument =
        error == ZUVA_CONVERT_ECHARSET || error == ZUVA_CONVERT_ESURFACE || error == ZUVA_CONVERT_EFLAGS;
    const bool broken_quoted_printable = error == ZUVA_CONVERT_EILSEQ && (surface & ZUVA_SURFACE_QP) != 0;
    if ((flags & ZUVA_CONVERT_REPLACE) != 0)
      require(argument || broken_quoted_printable || error == ZUVA_CONVERT_ETOOBIG,
              "replacement leaves only the arguments, quoted-printable and the size to fail");
    return 0;
  }
  require(out != nullptr && out[out_size] == 0, "the text ends with a NUL");
  if ((flags & ZUVA_CONVERT_REPLACE) == 0) require(offset == length, "no replacement without the flag");
  require_well_formed(out, out_size);
  free(out);
  return 0;
}

// The scan of HZ: the escapes that open and close its GB sections, and the
// bytes inside them.

#include "scan/hz_scan.h"

#include "core/bytes.h"
#include "core/zuva_private.h"
#include "scan/byte_search.h"

namespace {

constexpr unsigned char FIRST_GB_BYTE = 0x20;

}  // namespace

HzStart find_hz_start(const unsigned char *buffer, uint32_t size) {
  const unsigned char *end = buffer + size;
  size_t p = 0;
  while (p + 2 < size) {
    const unsigned char *tilde = find_byte(buffer + p, end, HZ_ESCAPE);
    if (tilde == nullptr) return {false, 0};
    p = static_cast<size_t>(tilde - buffer) + 2;
    if (tilde + 1 < end && tilde[1] == HZ_SECTION_START) break;
  }
  return {true, p};
}

// The escapes: "~{" opens a GB section and "~}" closes it, "~~" is a
// tilde and "~" before a newline continues a line outside a section.
HzScan scan_hz(const unsigned char *buffer, uint32_t size, size_t p) {
  bool inside = true;
  uint64_t bytes = 0;
  while (p < size) {
    if (!inside) {
      // Outside a section only the escapes matter.
      const unsigned char *tilde = find_byte(buffer + p, buffer + size, HZ_ESCAPE);
      if (tilde == nullptr) break;
      p = static_cast<size_t>(tilde - buffer);
    }
    const unsigned char c = buffer[p];
    if (c != HZ_ESCAPE || p + 1 == size) {
      if (inside) {
        if (c < FIRST_GB_BYTE) return {false, inside, bytes};
        bytes++;
      }
      p++;
      continue;
    }
    const unsigned char escaped = buffer[p + 1];
    if (escaped == HZ_SECTION_START) {
      if (inside) return {false, inside, bytes};
      inside = true;
    } else if (escaped == HZ_SECTION_END) {
      if (!inside) return {false, inside, bytes};
      inside = false;
    } else if (escaped == HZ_ESCAPE) {
      // Inside a section the first tilde is a GB byte and the second is
      // examined on its own.
      if (inside) {
        bytes++;
        p++;
        continue;
      }
    } else if (escaped == LF) {
      if (inside) return {false, inside, bytes};
    } else {
      if (!inside) return {false, inside, bytes};
      p++;
      continue;
    }
    p += 2;
  }
  return {true, inside, bytes};
}

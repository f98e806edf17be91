// The escapes of HZ and the scan of its GB sections (module hz_scan).
#ifndef ZUVA_HZ_SCAN_H
#define ZUVA_HZ_SCAN_H

#include <cstddef>
#include <cstdint>

// HZ: "~{" opens a section of GB2312 codes written as pairs of 7-bit bytes,
// "~}" closes it, "~~" stands for "~" and "~" before a newline continues
// a line outside a section.
inline constexpr unsigned char HZ_ESCAPE = '~';
inline constexpr unsigned char HZ_SECTION_START = '{';
inline constexpr unsigned char HZ_SECTION_END = '}';

// Where the scan of the sections starts: after the first "~{", or wherever
// the search for one gave up near the end of the sample.  Not found when
// the search runs out of tildes first.
struct HzStart {
  bool found;
  size_t position;
};

HzStart find_hz_start(const unsigned char *buffer, uint32_t size);

struct HzScan {
  bool valid;
  bool open;       // the sample ends inside a GB section
  uint64_t bytes;  // bytes inside the sections
};

// The sections from `p`, the start that find_hz_start gave, inside a
// section.
HzScan scan_hz(const unsigned char *buffer, uint32_t size, size_t p);

#endif  // ZUVA_HZ_SCAN_H

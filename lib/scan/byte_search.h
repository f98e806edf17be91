// The search for one byte value that the scans of escapes and shifts
// jump with, from one candidate position to the next.
#ifndef ZUVA_BYTE_SEARCH_H
#define ZUVA_BYTE_SEARCH_H

#include <cstddef>
#include <cstring>

// The first byte `c` in [p, end), or null.
inline const unsigned char *find_byte(const unsigned char *p, const unsigned char *end, unsigned char c) {
  return static_cast<const unsigned char *>(memchr(p, c, static_cast<size_t>(end - p)));
}

#endif  // ZUVA_BYTE_SEARCH_H

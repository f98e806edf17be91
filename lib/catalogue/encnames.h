// The charset catalogue's tables (module encnames), derived from the charset
// records of charsets.h, for the modules and tests that look into them.
#ifndef ZUVA_ENCNAMES_H
#define ZUVA_ENCNAMES_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "catalogue/charsets.h"
#include "core/zuva_private.h"

struct ZuvaCharsetInfo {
  int32_t zuva;     // ALIAS_LIST position of the library's own name
  int32_t rfc1345;  // ALIAS_LIST position of the RFC 1345 name
  int32_t cstocs;   // ALIAS_LIST position, or -1
  int32_t iconv;    // ALIAS_LIST position, or -1
  int32_t mime;     // ALIAS_LIST position, or -1
  const char *human;
  uint32_t flags;     // ZuvaCharsetFlags
  uint32_t nsurface;  // ZuvaSurface
};

struct ZuvaSurfaceInfo {
  const char *zuva;  // short name, or null where the surface has none
  const char *human;
  ZuvaSurface bit;
};

inline constexpr size_t NUMBER_OF_SURFACES = 10;

// ALIAS_LIST is sorted under squeeze_compare (ties in byte order);
// INDEX_LIST[i] is the charset that ALIAS_LIST[i] names.
extern const std::array<ZuvaCharsetInfo, NUMBER_OF_CHARSETS> CHARSET_INFO;
extern const std::array<const char *, NUMBER_OF_ALIASES> ALIAS_LIST;
extern const std::array<int32_t, NUMBER_OF_ALIASES> INDEX_LIST;
extern const std::array<ZuvaSurfaceInfo, NUMBER_OF_SURFACES> SURFACE_INFO;

#endif  // ZUVA_ENCNAMES_H

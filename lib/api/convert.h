// The conversion to UTF-8 as a whole: the entry points, which undo the
// surfaces and choose the decoder of the charset (module convert).
#ifndef ZUVA_CONVERT_H
#define ZUVA_CONVERT_H

#include <cstdint>

#include "decode/conversion.h"

// Every flag that the conversion knows.
inline constexpr uint32_t ALL_CONVERT_FLAGS =
    ZUVA_CONVERT_LF | ZUVA_CONVERT_KEEP_BOM | ZUVA_CONVERT_REPLACE | ZUVA_CONVERT_LENIENT_END;

// zuva_convert_to_utf8 with a smaller limit on the text than 4 GiB - 1
// bytes, so that the tests reach ZUVA_CONVERT_ETOOBIG with small texts.
ZuvaConvertError convert_with_limit(int32_t charset, ZuvaSurface surface, const unsigned char *buffer,
                                    uint32_t size, uint32_t flags, uint32_t limit, unsigned char **out,
                                    uint32_t *out_size, uint32_t *error_offset);

#endif  // ZUVA_CONVERT_H

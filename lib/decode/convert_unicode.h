// The decoders of the Unicode forms: UTF-8, UTF-7, UCS-2 as UTF-16 and
// UCS-4, in every byte order (module convert_unicode).
#ifndef ZUVA_CONVERT_UNICODE_H
#define ZUVA_CONVERT_UNICODE_H

#include "decode/conversion.h"

void convert_utf8(Conversion &c);
void convert_utf7(Conversion &c);
void convert_ucs2(Conversion &c);
void convert_ucs4(Conversion &c);

#endif  // ZUVA_CONVERT_UNICODE_H

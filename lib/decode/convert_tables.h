// The decoders that read through tables: ASCII, the code pages, TeX
// accents, GBK, Big5, HZ and the Japanese and Korean charsets (module
// convert_tables).
#ifndef ZUVA_CONVERT_TABLES_H
#define ZUVA_CONVERT_TABLES_H

#include "catalogue/charsets.h"
#include "decode/conversion.h"
#include "maps/unicodemap.h"

void convert_ascii(Conversion &c);
void convert_code_page(Conversion &c, const ZuvaUnicodeMap &umap);
void convert_tex(Conversion &c);
void convert_gbk(Conversion &c);
void convert_big5(Conversion &c);
void convert_hz(Conversion &c);

// One character of a Japanese or Korean charset, GBK or Big5 at `in`,
// whose first byte
// is 0x80 or more: how many bytes it takes and its code point, or the
// error of the sequence and how many of its bytes to skip.
struct EastAsianRead {
  uint8_t length;
  uint16_t code_point;
  ZuvaConvertError error;
};
EastAsianRead read_east_asian(Converter converter, const unsigned char *in, const unsigned char *end);
void convert_east_asian(Conversion &c, Converter converter);

#endif  // ZUVA_CONVERT_TABLES_H

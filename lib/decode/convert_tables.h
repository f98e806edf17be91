// The decoders that read through tables: ASCII, the code pages, TeX
// accents, GBK, Big5 and HZ (module convert_tables).
#ifndef ZUVA_CONVERT_TABLES_H
#define ZUVA_CONVERT_TABLES_H

#include "decode/conversion.h"
#include "maps/unicodemap.h"

void convert_ascii(Conversion &c);
void convert_code_page(Conversion &c, const ZuvaUnicodeMap &umap);
void convert_tex(Conversion &c);
void convert_gbk(Conversion &c);
void convert_big5(Conversion &c);
void convert_hz(Conversion &c);

#endif  // ZUVA_CONVERT_TABLES_H

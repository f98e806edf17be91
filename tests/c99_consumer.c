/* Built as C99 with -pedantic -Werror: the public header is plain C and
 * the shared library links and works from C. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zuva.h"

int main(void) {
  uint32_t n = 0;
  const char **aliases = zuva_get_charset_aliases(zuva_name_to_charset("koi8u"), &n);
  ZuvaEncoding enc = zuva_parse_encoding_name("KOI8-R/CRLF");
  char *surface = zuva_get_surface_name(enc.surface, ZUVA_NAME_STYLE_ZUVA);
  int ok = n == 1 && strcmp(aliases[0], "KOI8-U") == 0 && enc.charset == 20 &&
           enc.surface == ZUVA_SURFACE_EOL_CRLF && strcmp(surface, "/CRLF") == 0 &&
           strcmp(zuva_charset_name(enc.charset, ZUVA_NAME_STYLE_HUMAN), "KOI8-R Cyrillic") == 0 &&
           zuva_ctype_data[' '] == (ZUVA_CTYPE_SPACE | ZUVA_CTYPE_PRINT) &&
           zuva_ctype_data[0xE9] == ZUVA_CTYPE_TEXT;
  free(aliases);
  free(surface);
  if (!ok) {
    fprintf(stderr, "C consumer: unexpected answer\n");
    return 1;
  }
  return 0;
}

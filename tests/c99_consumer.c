/* Built as C99 with -pedantic -Werror: the public header is plain C and
 * the shared library links and works from C. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zuva.h"
#include "zuva_lowlevel.h"

/* Gathers every check into one flag, ok, so that all buffers are released before a single message
   and exit status 1 report a failure. */
int main(void) {
  uint32_t n = 0;
  const char **aliases = zuva_get_charset_aliases(zuva_name_to_charset("koi8u"), &n);
  ZuvaEncoding enc = zuva_parse_encoding_name("KOI8-R/CRLF");
  char *surface = zuva_get_surface_name(enc.surface, ZUVA_NAME_STYLE_ZUVA);
  /* Three KOI8-R letters and CRLF make 5 bytes, the size passed below; the literal's closing zero
     is not converted. */
  const unsigned char koi8[] = "\xF0\xD2\xC9\r\n";
  unsigned char *text = NULL;
  uint32_t text_size = 0;
  uint32_t offset = 0;
  ZuvaConvertError converted =
      zuva_convert_to_utf8(enc.charset, enc.surface, koi8, 5, ZUVA_CONVERT_LF, &text, &text_size, &offset);
  /* The order matters: text is compared only after the conversion succeeded, and aliases[0] is
     read only once n is 1. Three Cyrillic letters at two bytes each plus one LF, which replaces
     CRLF, give 7 bytes, while offset counts the 5 input bytes. */
  int ok = converted == ZUVA_CONVERT_OK && text_size == 7 &&
           strcmp((const char *)text, "\xD0\x9F\xD1\x80\xD0\xB8\n") == 0 && offset == 5 && n == 1 &&
           strcmp(aliases[0], "KOI8-U") == 0 && enc.charset == 20 && enc.surface == ZUVA_SURFACE_EOL_CRLF &&
           strcmp(surface, "/CRLF") == 0 &&
           strcmp(zuva_codec_name(enc.charset, enc.surface).name, "KOI8-R") == 0 &&
           strcmp(zuva_charset_name(enc.charset, ZUVA_NAME_STYLE_HUMAN), "KOI8-R Cyrillic") == 0 &&
           zuva_ctype_data[' '] == (ZUVA_CTYPE_SPACE | ZUVA_CTYPE_PRINT) &&
           zuva_ctype_data[0xE9] == ZUVA_CTYPE_TEXT;

  /* Without a language: UTF-8 text, whose language is not told. */
  ZuvaAnalyserState *analyser = zuva_analyser_alloc("auto");
  const unsigned char utf8[] = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n";
  ZuvaEncoding found = zuva_analyse_const(analyser, utf8, (uint32_t)strlen((const char *)utf8));
  ZuvaCandidate best[2];
  uint32_t candidates = zuva_get_candidates(analyser, best, 2);
  /* An earlier failure stays in ok. best is uninitialised, so candidates == 1 must hold before
     best[0] is read. */
  ok = ok && found.charset == zuva_name_to_charset("utf-8") && candidates == 1 &&
       best[0].charset == found.charset && best[0].confidence > 0.9 &&
       strcmp(zuva_get_detected_language(analyser), "__") == 0;
  zuva_analyser_free(analyser);
  /* Only the array is freed here, not the names it points to. */
  free(aliases);
  free(surface);
  free(text);
  if (!ok) {
    fprintf(stderr, "C consumer: unexpected answer\n");
    return 1;
  }
  return 0;
}

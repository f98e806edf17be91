/*
 * zuva: the low-level interface.
 *
 * The steps, hooks, test lists and helpers out of which the library builds
 * its analysis, for programs that test, measure or extend those parts one
 * at a time.  They keep their names and behaviour from version to version
 * as the stable interface of zuva.h does, but a program that only guesses
 * encodings, names charsets and converts text needs none of them, and
 * zuva.h does not include this header.  Valid C99 and C++; include it
 * after or instead of zuva.h (it includes zuva.h itself).
 *
 * What zuva.h says of ownership, fatal assertions and threads holds here:
 * blocks that these functions allocate are released with zuva_free() (or
 * free(), which is the same).
 */
#ifndef ZUVA_LOWLEVEL_H
#define ZUVA_LOWLEVEL_H

#include "zuva.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ */
/* Allocation and string helpers                                       */
/* ------------------------------------------------------------------ */

/* New uninitialised block of `size` bytes (0 counts as 1); never null.
 * Free with zuva_free(). */
ZUVA_API void *zuva_malloc(uint32_t size);

/* Resizes `block` (null: allocates).  Size 0 frees the block and returns
 * null; otherwise returns the possibly moved block, never null. */
ZUVA_API void *zuva_realloc(void *block, uint32_t size);

/* New copy of `s`, or null when `s` is null.  Free with zuva_free(). */
ZUVA_API char *zuva_strdup(const char *s);

/* New string joining all arguments up to the terminating null pointer
 * (an empty list gives ""). Free with zuva_free(). */
ZUVA_API char *zuva_strconcat(const char *str, ...);

/* Appends the further arguments (ended by a null pointer) to the heap
 * string `str`, which must not be null; returns the possibly moved
 * string, the old pointer being invalid.  Free with zuva_free(). */
ZUVA_API char *zuva_strappend(char *str, ...);

/* Character classes of the 256 byte values (locale independent): each
 * word is a set of the ZUVA_CTYPE_* bits. */
ZUVA_API extern const uint16_t zuva_ctype_data[256];
enum ZuvaCtypeBits {
  ZUVA_CTYPE_ALNUM = 0x0001,
  ZUVA_CTYPE_ALPHA = 0x0002,
  ZUVA_CTYPE_CNTRL = 0x0004,
  ZUVA_CTYPE_DIGIT = 0x0008,
  ZUVA_CTYPE_GRAPH = 0x0010,
  ZUVA_CTYPE_LOWER = 0x0020,
  ZUVA_CTYPE_PRINT = 0x0040,
  ZUVA_CTYPE_PUNCT = 0x0080,
  ZUVA_CTYPE_SPACE = 0x0100,
  ZUVA_CTYPE_UPPER = 0x0200,
  ZUVA_CTYPE_XDIGIT = 0x0400,
  ZUVA_CTYPE_NAME = 0x0800,   /* may stand in a charset name */
  ZUVA_CTYPE_BINARY = 0x1000, /* control characters other than white space */
  ZUVA_CTYPE_TEXT = 0x2000    /* ASCII letters and every byte from 0x80 up */
};

/* ------------------------------------------------------------------ */
/* Steps of an analyser's life                                         */
/* ------------------------------------------------------------------ */

/* Steps of zuva_analyser_alloc()/zuva_analyser_free(); callers need not
 * call them. */
ZUVA_API void zuva_guess_init(ZuvaAnalyserState *analyser);
ZUVA_API void zuva_guess_destroy(ZuvaAnalyserState *analyser);
ZUVA_API void zuva_double_utf8_init(ZuvaAnalyserState *analyser);
ZUVA_API void zuva_double_utf8_destroy(ZuvaAnalyserState *analyser);
ZUVA_API void zuva_pair_init(ZuvaAnalyserState *analyser);
ZUVA_API void zuva_pair_destroy(ZuvaAnalyserState *analyser);

/* Binds a freshly allocated analyser to language `langname`: 1 on
 * success, 0 for an unknown code.  zuva_analyser_alloc() calls it. */
ZUVA_API int32_t zuva_language_init(ZuvaAnalyserState *analyser, const char *langname);
/* Releases the language binding; zuva_analyser_free() calls it. */
ZUVA_API void zuva_language_destroy(ZuvaAnalyserState *analyser);

/* ------------------------------------------------------------------ */
/* Language records                                                    */
/* ------------------------------------------------------------------ */

/* The constant record of each language, as zuva_analyser_alloc() binds it
 * to an analyser. */
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_BE;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_BG;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_CS;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_DA;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_DE;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_EL;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_ES;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_ET;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_FR;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_HE;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_HR;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_HU;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_IT;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_JA;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_KO;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_LT;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_LV;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_NB;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_NL;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_PL;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_PT;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_RO;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_RU;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_SK;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_SL;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_SR;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_SV;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_UK;
ZUVA_API extern const ZuvaLanguageInfo ZUVA_LANGUAGE_ZH;

/* New ncharsets x ncharsets row-major matrix of how alike the language's
 * charsets rate on each other's letter statistics (diagonal 1.0); null
 * for a language without weight tables.  Free with zuva_free(). */
ZUVA_API double *zuva_get_charset_similarity_matrix(const ZuvaLanguageInfo *lang);

/* ------------------------------------------------------------------ */
/* Statistics                                                          */
/* ------------------------------------------------------------------ */

/* Sorts the analyser's charset order by rating, best first (a step of the
 * analysis, used by the language hooks). */
ZUVA_API void zuva_find_max_sec(ZuvaAnalyserState *analyser);

/* The line-terminator surface of `size` bytes at `buffer`, whose 256 byte
 * counts are `counts`: exactly one ZUVA_SURFACE_EOL_* bit. */
ZUVA_API ZuvaSurface zuva_eol_surface(const unsigned char *buffer, uint32_t size, const uint32_t *counts);

/* ------------------------------------------------------------------ */
/* Multibyte tests, language hooks, filters, pairs                     */
/* ------------------------------------------------------------------ */

/* Steps of the analysis, which a caller has no need to call.  Between
 * analyses an analyser holds no sample, so a step that reads one (a
 * multibyte test, zuva_filter_boxdraw(), zuva_pair_analyse()) finds an
 * empty sample and returns 0 with nothing changed.  The statistics that
 * the steps read (byte counts, ratings, ranking) are those that the last
 * analysis to need them computed: an analysis that recognises UTF-8,
 * UCS-2 or UCS-4 from the sample's structure, or that rates Chinese 8-bit
 * text from its pairs, counts no bytes, one that recognises any
 * multibyte encoding rates no charsets.  A fresh analyser has the
 * statistics of no sample: zero counts and ratings, the charsets ranked
 * in the language's order.  While a constant
 * sample (zuva_analyse_const) is analysed, a step that writes the sample
 * writes the analysis's private copy, which the analysis releases. */

/* A recogniser of one multibyte encoding: 1 when it recognised the sample
 * (charset set, surface bits added), 0 with nothing changed. */
typedef int32_t (*ZuvaMultibyteTest)(ZuvaAnalyserState *analyser);

/* Null-terminated lists of the tests, in the order the analysis runs them
 * for 7-bit, 8-bit, binary samples, and the tolerant 8-bit list. */
ZUVA_API extern const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_ASCII[];
ZUVA_API extern const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_8BIT[];
ZUVA_API extern const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_BINARY[];
ZUVA_API extern const ZuvaMultibyteTest ZUVA_MULTIBYTE_TESTS_8BIT_TOLERANT[];

/* One charset with the bytes that are characteristic of the language in
 * it; `cs` caches the charset's index in the language (all ones until
 * first use). */
typedef struct ZuvaLanguageHookData1CS {
  const char *name;
  uint32_t size;
  const unsigned char *list;
  uint32_t cs;
} ZuvaLanguageHookData1CS;

/* One charset with the line-terminator surfaces that select it. */
typedef struct ZuvaLanguageHookDataEOL {
  const char *name;
  ZuvaSurface eol;
  uint32_t cs;
} ZuvaLanguageHookDataEOL;

/* Hook engines: 1 when they changed the ratings (and re-sorted the order),
 * else 0. */
ZUVA_API int32_t zuva_language_hook_ncs(ZuvaAnalyserState *analyser, uint32_t ncs,
                                        ZuvaLanguageHookData1CS *hookdata);
ZUVA_API int32_t zuva_language_hook_eol(ZuvaAnalyserState *analyser, uint32_t ncs,
                                        ZuvaLanguageHookDataEOL *hookdata);

/* Overwrites the box-drawing characters of the sample under analysis with
 * `fill_char` (white space); returns how many bytes it overwrote. */
ZUVA_API uint32_t zuva_filter_boxdraw(ZuvaAnalyserState *analyser, unsigned char fill_char);

/* Decides the charset from pairs of neighbouring bytes: 1 with the result's
 * charset set, 0 when it cannot decide. */
ZUVA_API int32_t zuva_pair_analyse(ZuvaAnalyserState *analyser);

/* ------------------------------------------------------------------ */
/* What the confidence is calibrated from                              */
/* ------------------------------------------------------------------ */

/* The evidence behind the confidence of the last answer, as the
 * calibration (tools/gen_calibration.py) measures it. */
typedef struct ZuvaAnswerEvidence {
  /* The uncalibrated chance that the byte models (or a multibyte test)
   * give the answer. */
  double chance;
  /* How typical the sample's 8-bit letters are of the answer's language in
   * its charset: standard deviations of their log-likelihood from what
   * real text of as many letters gets, below zero where less likely;
   * 0 for the answer of a multibyte test. */
  double typicality;
  /* The 8-bit bytes (for Chinese, the pairs) that it was read from. */
  uint64_t letters;
  /* The band of these that the calibration keeps apart: 0 too few
   * letters to tell, 1 atypical, 2 doubtful, 3 typical (every answer of a
   * multibyte test), 4 more letters outside the answer's alphabet than
   * real text of its language holds. */
  int32_t band;
  /* 1 for an answer that the byte models rate, 0 for one of a multibyte
   * test. */
  int32_t rated;
  /* How many of the 8-bit bytes read as letters outside the alphabet of
   * the answer's language; 0 for the answer of a multibyte test. */
  uint64_t foreign_letters;
} ZuvaAnswerEvidence;

/* Fills `out` and returns 1 when the last analysis of `analyser` answered;
 * returns 0 otherwise. */
ZUVA_API int32_t zuva_get_answer_evidence(const ZuvaAnalyserState *analyser, ZuvaAnswerEvidence *out);

#ifdef __cplusplus
}
#endif

#endif /* ZUVA_LOWLEVEL_H */

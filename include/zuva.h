/*
 * zuva: guess the charset and surface of a text sample in a known language.
 *
 * Plain C interface (C99 and C++).  Every identifier that the library
 * exports starts with zuva_ or ZUVA_.
 *
 * Ownership, in one rule: arrays and texts that a function builds for the
 * caller are released with zuva_free(); names and messages returned as
 * `const char *` are constant text and are never freed.  (They come from
 * malloc(), so free() releases them too, as it always has; zuva_free()
 * is what a caller that may link another C runtime than the library's
 * uses.)
 *
 * Stability: this header is the stable interface.  Its functions keep
 * their names, arguments and behaviour, and every numeric value it
 * defines (charset identifiers, surface bits, flags, naming styles, the
 * ZuvaErrno codes and the ZuvaConvertError outcomes) keeps its value:
 * new versions add to them and never renumber one.  The steps of the
 * analysis, the language hooks, the test lists and the allocation
 * helpers are in zuva_lowlevel.h, which this header does not include.
 *
 * Broken preconditions (a null analyser where one is required, for
 * instance) are fatal: the library prints the failed condition, its module
 * and line on stderr and aborts.  No pointer argument may be null unless
 * its function says what a null means.  An exhausted heap is treated the
 * same way, so no function returns null because memory ran out.  A fatal
 * assertion always means a broken precondition or an exhausted heap, never
 * anything in the bytes of a sample or a name: those give an answer or an
 * error code, whatever they hold.
 *
 * Threads: the library starts no threads and takes no locks.  Functions
 * that take no analyser may be called from any number of threads at once
 * (zuva_strerror too, with a null analyser).  An analyser is used by one
 * thread at a time; different analysers, of one language or several, may
 * work on different threads at the same time, their first analyses
 * included: the charset identifiers that they share are looked up once,
 * safely.
 *
 * Sizes are 32-bit: one sample is at most 4 GiB - 1 bytes.  C converts a
 * size_t length to a uint32_t parameter without a word (compilers warn
 * only under -Wconversion): a length above 4 GiB - 1 is taken modulo
 * 4 GiB, and only that many leading bytes are looked at.  A caller whose
 * buffers may be longer passes at most UINT32_MAX, a prefix of the buffer.
 */
#ifndef ZUVA_H
#define ZUVA_H

#include <stddef.h>
#include <stdint.h>

/* The single source of the library's version; the build reads it from
 * here.  The major number is the ABI major and names the SONAME. */
#define ZUVA_VERSION_MAJOR 0
#define ZUVA_VERSION_MINOR 1
#define ZUVA_VERSION_PATCH 0

#if defined(_WIN32)
#if defined(ZUVA_BUILDING_LIBRARY)
#define ZUVA_API __declspec(dllexport)
#else
#define ZUVA_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define ZUVA_API __attribute__((visibility("default")))
#else
#define ZUVA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ */
/* Version and memory                                                  */
/* ------------------------------------------------------------------ */

/* The version of the library that is running, which may be newer than
 * the header a program was built with: MAJOR * 10000 + MINOR * 100 +
 * PATCH (ZUVA_VERSION_NUMBER of that header). */
#define ZUVA_VERSION_NUMBER (ZUVA_VERSION_MAJOR * 10000 + ZUVA_VERSION_MINOR * 100 + ZUVA_VERSION_PATCH)
ZUVA_API uint32_t zuva_version_number(void);

/* The same as text, "MAJOR.MINOR.PATCH" (constant text). */
ZUVA_API const char *zuva_version_string(void);

/* Releases a block that the library allocated for the caller (an array
 * of names or identifiers, a surface name, converted text); a null
 * pointer is left alone. */
ZUVA_API void zuva_free(void *block);

/* ------------------------------------------------------------------ */
/* Shared types                                                        */
/* ------------------------------------------------------------------ */

/* Charset identifier: 0 .. zuva_number_of_charsets() - 1, or
 * ZUVA_CS_UNKNOWN.  The numbering is stable: new charsets only join at
 * the end. */
#define ZUVA_CS_UNKNOWN (-1)

/* Surface bits: transformations applied on top of a charset. */
typedef uint32_t ZuvaSurface;
enum ZuvaSurfaceBits {
  ZUVA_SURFACE_EOL_CR = 1,
  ZUVA_SURFACE_EOL_LF = 2,
  ZUVA_SURFACE_EOL_CRLF = 4,
  ZUVA_SURFACE_EOL_MIX = 8,
  ZUVA_SURFACE_EOL_BIN = 16, /* surrounded by/mixed with non-text data */
  ZUVA_SURFACE_MASK_EOL = 31,
  ZUVA_SURFACE_PERM_21 = 32,
  ZUVA_SURFACE_PERM_4321 = 64,
  ZUVA_SURFACE_PERM_MIX = 128,
  ZUVA_SURFACE_MASK_PERM = 224,
  ZUVA_SURFACE_QP = 256,
  ZUVA_SURFACE_REMOVE = 8192,
  ZUVA_SURFACE_UNKNOWN = 16384,
  ZUVA_SURFACE_MASK_ALL = 8703
};

/* Property flags of a charset. */
typedef uint32_t ZuvaCharsetFlags;
enum ZuvaCharsetFlagBits {
  ZUVA_CHARSET_7BIT = 1,
  ZUVA_CHARSET_8BIT = 2,
  ZUVA_CHARSET_16BIT = 4,
  ZUVA_CHARSET_32BIT = 8,
  ZUVA_CHARSET_FIXED = 16,
  ZUVA_CHARSET_VARIABLE = 32,
  ZUVA_CHARSET_BINARY = 64,
  ZUVA_CHARSET_REGULAR = 128,
  ZUVA_CHARSET_MULTIBYTE = 256
};

/* Naming styles of charsets and surfaces. */
typedef int32_t ZuvaNameStyle;
enum ZuvaNameStyleValues {
  ZUVA_NAME_STYLE_ZUVA = 0, /* the library's own names */
  ZUVA_NAME_STYLE_RFC1345 = 1,
  ZUVA_NAME_STYLE_CSTOCS = 2, /* names of the cstocs converter */
  ZUVA_NAME_STYLE_ICONV = 3,
  ZUVA_NAME_STYLE_HUMAN = 4, /* one-line descriptions */
  ZUVA_NAME_STYLE_MIME = 5
};

/* Error codes of an analyser; zuva_strerror() gives their messages. */
typedef int32_t ZuvaErrno;
enum ZuvaErrnoValues {
  ZUVA_EOK = 0,
  ZUVA_EINVALUE = 1,
  ZUVA_EEMPTY = 2,
  ZUVA_EFILTERED = 3,
  ZUVA_ENOCS8 = 4,
  ZUVA_ESIGNIF = 5,
  ZUVA_EWINNER = 6,
  ZUVA_EGARBAGE = 7
};

/* A charset with its surface bits, returned by value. */
typedef struct ZuvaEncoding {
  int32_t charset;
  ZuvaSurface surface;
} ZuvaEncoding;

/* ------------------------------------------------------------------ */
/* Charset catalogue                                                   */
/* ------------------------------------------------------------------ */

/* Number of charsets: valid identifiers are 0 .. zuva_number_of_charsets() - 1.
 * Every charset is named, and the 8-bit ones are mapped and converted;
 * an analysis names an 8-bit charset only where a language of the
 * library is written in it, so some are converted but never answered. */
ZUVA_API uint32_t zuva_number_of_charsets(void);

/* Name of `charset` in style `whatname`, constant text; null when the
 * charset has no name in that style, or either argument is out of range.
 * ZUVA_CS_UNKNOWN has names ("unknown", "???", "Unrecognized encoding"). */
ZUVA_API const char *zuva_charset_name(int32_t charset, ZuvaNameStyle whatname);

/* New array of the aliases of `charset` (constant texts); the count goes
 * to *n (0 for an unknown identifier).  Never null: free the array, not
 * the texts. */
ZUVA_API const char **zuva_get_charset_aliases(int32_t charset, uint32_t *n);

/* Property flags of `charset`, 0 when out of range. */
ZUVA_API ZuvaCharsetFlags zuva_charset_properties(int32_t charset);

/* Natural surface of `charset`, 0 when out of range. */
ZUVA_API ZuvaSurface zuva_charset_natural_surface(int32_t charset);

/* Identifier of the charset with an alias equal to `csname` (ASCII
 * letters and digits compared, case ignored), or ZUVA_CS_UNKNOWN. */
ZUVA_API int32_t zuva_name_to_charset(const char *csname);

/* New text describing `surface` in style `whatname`; null only for an
 * unknown style.  Free with zuva_free(). */
ZUVA_API char *zuva_get_surface_name(ZuvaSurface surface, ZuvaNameStyle whatname);

/* Bit of the surface named `sname`, or ZUVA_SURFACE_UNKNOWN. */
ZUVA_API ZuvaSurface zuva_name_to_surface(const char *sname);

/* Parses "CHARSET/SURFACE/..." (e.g. "KOI8-R/CRLF").  An unknown charset
 * gives ZUVA_CS_UNKNOWN with surface 0; unknown or contradictory surfaces
 * keep the charset and add ZUVA_SURFACE_UNKNOWN. */
ZUVA_API ZuvaEncoding zuva_parse_encoding_name(const char *name);

/* The decoders of other tools that a codec name is for
 * (ZuvaCodec.decoders). */
enum ZuvaCodecDecoders {
  ZUVA_CODEC_ICONV = 1,  /* glibc's iconv (iconv -f NAME, iconv_open) */
  ZUVA_CODEC_PYTHON = 2, /* Python's codecs (bytes.decode(NAME)) */
  ZUVA_CODEC_WHATWG = 4  /* a label of the WHATWG Encoding Standard */
};

/* How other tools decode an answer: see zuva_codec_name(). */
typedef struct ZuvaCodec {
  /* Constant text, or null where none of those tools has the charset
   * (TeX, KEYBCS2, KOI-8_CS_2, KOI8-UNI, CORK, baltic) or the surface is
   * one that the conversion refuses. */
  const char *name;
  /* The ZuvaCodecDecoders that accept `name` and decode by it as the
   * library converts; 0 with a null name. */
  uint32_t decoders;
  /* The surface bits that those decoders do not undo, which must be
   * undone first: ZUVA_SURFACE_QP (quoted-printable), ZUVA_SURFACE_PERM_MIX
   * (chunks of both byte orders) and, for UCS-4 in the orders 2143 and
   * 3412, ZUVA_SURFACE_PERM_21 (swapping the bytes of each pair brings
   * the text to the order that `name` says).  0 when `name` decodes the
   * bytes as they are; zuva_convert_to_utf8() undoes them all. */
  ZuvaSurface undo;
} ZuvaCodec;

/* The codec name of an answer: one name by which glibc's iconv, Python's
 * codecs and the WHATWG Encoding Standard decode text in `charset` with
 * `surface` to what zuva_convert_to_utf8() gives, wherever the tools that
 * have the charset share a name for it ("windows-1251", "KOI8-R", "GBK",
 * "UTF-8").  The name carries the byte order ("UTF-16LE", "UTF-32BE"), and
 * 16-bit text is UTF-16, which is what the conversion reads it as
 * (surrogate pairs joined).  Where the tools have no common name, the name
 * is that of the ones listed in `decoders` ("MAC-CENTRALEUROPE" for iconv,
 * "HZ" for Python).  Line-end bits need no undoing.
 *
 * Where they differ from the conversion:
 * - a leading byte-order mark stays in their text (U+FEFF), as with
 *   ZUVA_CONVERT_KEEP_BOM, except for WHATWG decoders, which drop it
 *   (zuva_codec_name_of_text() names UTF-16 and UTF-32 with a mark so
 *   that every decoder drops it);
 * - a byte or code that stands for no character of the charset in the
 *   library (byte 0x80 of CP1250, the unassigned bytes of CP1257) may be
 *   read by them instead of refused;
 * - a few codes read as other characters: 0x95 of KOI8-R (U+2219, the
 *   library U+2022), 0xEF of IBM855 (U+2116, the library U+00B4); in
 *   iconv, 0xFF of maccyr (U+00A4, the library U+20AC), 0xC6 and 0xF0 of
 *   macroman (U+0394 and U+E01E, the library U+2206 and U+F8FF) and the
 *   kana and other signs of Big5 0xC6A1-0xC7FC, which iconv reads as
 *   private-use characters (U+F6B1 ...);
 * - iconv refuses the C1 controls of TIS-620, which the library reads.
 *
 * A tool is left out of `decoders` where it reads the name otherwise: the
 * WHATWG labels ISO-8859-1, ISO-8859-9, TIS-620 and ISO-8859-11 name
 * windows-1252, windows-1254 and windows-874, and glibc's iconv composes
 * the marks of windows-1255 and windows-1258 with the letters before
 * them, where the library keeps them as they are written.
 *
 * Every codec name is an alias of its charset: zuva_name_to_charset()
 * gives the charset back ("UTF-16LE" gives UCS-2, without the byte
 * order). */
ZUVA_API ZuvaCodec zuva_codec_name(int32_t charset, ZuvaSurface surface);

/* The codec name of the answer for the text itself, `size` bytes at
 * `buffer` (null only with size 0): as zuva_codec_name(), except for
 * UTF-16 and UTF-32 text that begins with a byte-order mark in the order
 * named, which is named "UTF-16" or "UTF-32": by that name the decoders
 * read the mark, take the byte order from it and drop it, as the
 * conversion does, so that they give exactly its text. */
ZUVA_API ZuvaCodec zuva_codec_name_of_text(int32_t charset, ZuvaSurface surface, const unsigned char *buffer,
                                           uint32_t size);

/* ------------------------------------------------------------------ */
/* Analyser                                                            */
/* ------------------------------------------------------------------ */

/* The analyser of one language: opaque, used by one thread at a time. */
typedef struct ZuvaAnalyserState ZuvaAnalyserState;
/* The constant description of a language: opaque. */
typedef struct ZuvaLanguageInfo ZuvaLanguageInfo;

/* New analyser for language code `langname` ("ru"), options at their
 * defaults; null when `langname` is null or names no language.  Release
 * it with zuva_analyser_free().
 *
 * `langname` may also be "auto", for text whose language is not known:
 * such an analyser first tries the multibyte encodings, then decides the
 * language among those of zuva_get_languages() from the sample's 8-bit
 * bytes (rated through every charset of every language at once) and
 * answers exactly as an analyser of that language would, with the same
 * options.  An "auto"
 * analysis never rewrites the sample, whichever entry point is used.
 * zuva_get_detected_language() tells which language it decided on. */
ZUVA_API ZuvaAnalyserState *zuva_analyser_alloc(const char *langname);

/* Releases the analyser and everything it owns. */
ZUVA_API void zuva_analyser_free(ZuvaAnalyserState *analyser);

/* The error code of the last operation that reported one. */
ZUVA_API ZuvaErrno zuva_errno(ZuvaAnalyserState *analyser);

/* Constant message of error code `errnum`.  A code out of range gives
 * "Unknown error! (FIXME!)" and sets the analyser's error code to
 * ZUVA_EINVALUE (a null analyser is then left alone). */
ZUVA_API const char *zuva_strerror(ZuvaAnalyserState *analyser, ZuvaErrno errnum);

/* Boolean options: setters store 1 for any nonzero value; getters return
 * 0 or 1. */
ZUVA_API void zuva_set_multibyte(ZuvaAnalyserState *analyser, int32_t multibyte);
ZUVA_API int32_t zuva_get_multibyte(ZuvaAnalyserState *analyser);
ZUVA_API void zuva_set_interpreted_surfaces(ZuvaAnalyserState *analyser, int32_t interpreted_surfaces);
ZUVA_API int32_t zuva_get_interpreted_surfaces(ZuvaAnalyserState *analyser);
ZUVA_API void zuva_set_ambiguity(ZuvaAnalyserState *analyser, int32_t ambiguity);
ZUVA_API int32_t zuva_get_ambiguity(ZuvaAnalyserState *analyser);
ZUVA_API void zuva_set_filtering(ZuvaAnalyserState *analyser, int32_t filtering);
ZUVA_API int32_t zuva_get_filtering(ZuvaAnalyserState *analyser);
ZUVA_API void zuva_set_garbage_test(ZuvaAnalyserState *analyser, int32_t garbage_test);
ZUVA_API int32_t zuva_get_garbage_test(ZuvaAnalyserState *analyser);
/* Termination strictness (default 1): whether a multibyte encoding is held
 * to samples that end on a whole character.  With 0 a sample cut inside
 * its last character may still be answered in the encoding, and
 * zuva_analyse_and_convert_to_utf8() then drops that character (see
 * ZUVA_CONVERT_LENIENT_END). */
ZUVA_API void zuva_set_termination_strictness(ZuvaAnalyserState *analyser, int32_t termination_strictness);
ZUVA_API int32_t zuva_get_termination_strictness(ZuvaAnalyserState *analyser);

/* The refined decisions (default 0, the classic ones).  With 0, every
 * answer is the classic one.  With 1 the analysis decides as well as the
 * sample allows.  A byte-order mark at the start is decisive, whatever the
 * sample's length and the termination strictness (the UTF-32 mark
 * FF FE 00 00 names UTF-32, although it begins with the UTF-16 one): bytes
 * after the last whole unit are a unit cut short, which the conversion
 * reports as ZUVA_CONVERT_ETRUNCATED or, with a termination strictness of
 * 0, drops.  UTF-16 and UTF-32 without a mark and UTF-7 are recognised
 * from a few characters of the language.  Quoted-printable needs what real
 * quoted-printable shows: the significance minimum of escapes of "=" or of
 * 8-bit bytes, or one of them beside a soft line break of a line of 60
 * bytes or more, or two escapes that decode to letters of the language (in
 * one of its charsets or in UTF-8), where an escape that reads as "="
 * before a number (more hexadecimal digits behind, as in "key=DEADBEEF",
 * or two decimal digits and no letter) does not count.  An 8-bit charset
 * is chosen only among those that read every byte of the sample as text
 * and its 8-bit letters as letters of the language (a few charsets that
 * the language is also written in, such as IBM855 for Russian, included),
 * by how likely the letters it reads are in the language, with no minimum
 * of significant characters; charsets that read the sample alike are
 * equally right, and the more common one is named.  A sample that no
 * charset of the language reads as its text fails with ZUVA_EGARBAGE. */
ZUVA_API void zuva_set_refined(ZuvaAnalyserState *analyser, int32_t refined);
ZUVA_API int32_t zuva_get_refined(ZuvaAnalyserState *analyser);

/* Minimum number of significant characters (default 10).  0 is refused:
 * returns ZUVA_EINVALUE, sets the error code, keeps the old value; else
 * returns ZUVA_EOK. */
ZUVA_API int32_t zuva_set_significant(ZuvaAnalyserState *analyser, uint32_t significant);
ZUVA_API uint32_t zuva_get_significant(ZuvaAnalyserState *analyser);

/* Minimum ratio of the best rating to the second best (default 1.4142).
 * Values below 1.0 and NaN are refused like zuva_set_significant(0). */
ZUVA_API int32_t zuva_set_threshold(ZuvaAnalyserState *analyser, double threshold);
ZUVA_API double zuva_get_threshold(ZuvaAnalyserState *analyser);

/* ------------------------------------------------------------------ */
/* Languages                                                           */
/* ------------------------------------------------------------------ */

/* New array of the language codes, "__" (multibyte only) last; the
 * count goes to *n.  Free the array, not the codes. */
ZUVA_API const char **zuva_get_languages(uint32_t *n);

/* The code of the analyser's language (constant text). */
ZUVA_API const char *zuva_analyser_language(ZuvaAnalyserState *analyser);

/* English name of language code `lang`, or null if unknown or null. */
ZUVA_API const char *zuva_language_english_name(const char *lang);

/* New array of the charset identifiers of language `langname`, count in
 * *n; null with *n = 0 for an unknown language or one without charsets.
 * Free with zuva_free(). */
ZUVA_API int32_t *zuva_get_language_charsets(const char *langname, uint32_t *n);

/* ------------------------------------------------------------------ */
/* Unicode maps                                                        */
/* ------------------------------------------------------------------ */

/* 1 when `charset` has a map to UCS-2, else 0. */
ZUVA_API int32_t zuva_charset_has_ucs2_map(int32_t charset);

/* Fills buffer[256] with the code point of every byte (0xFFFF: none) and
 * returns 1; returns 0 and leaves buffer alone for a charset without map. */
ZUVA_API int32_t zuva_charset_ucs2_map(int32_t charset, uint32_t *buffer);

/* 1 when both charsets give the same code point for every byte whose count
 * in counts[256] is nonzero (unmapped bytes never differ), else 0.  Both
 * charsets must have maps. */
ZUVA_API int32_t zuva_charsets_subset_identical(int32_t charset1, int32_t charset2, const uint32_t *counts);

/* ------------------------------------------------------------------ */
/* Analysis                                                            */
/* ------------------------------------------------------------------ */

/* Guesses the encoding of `size` bytes at `buffer` (at most 4 GiB - 1, see
 * the sizes above; null only with size 0), which the analysis may rewrite
 * (quoted-printable decoding, filters).  On failure the charset is
 * ZUVA_CS_UNKNOWN, the surface 0, and zuva_errno() tells why.  The analyser
 * keeps no reference to the buffer once the call returns. */
ZUVA_API ZuvaEncoding zuva_analyse(ZuvaAnalyserState *analyser, unsigned char *buffer, uint32_t size);

/* The same analysis on a buffer that is never written: a step that must
 * change the sample works on a private copy. */
ZUVA_API ZuvaEncoding zuva_analyse_const(ZuvaAnalyserState *analyser, const unsigned char *buffer,
                                         uint32_t size);

/* ------------------------------------------------------------------ */
/* Candidates, confidence and the detected language                    */
/* ------------------------------------------------------------------ */

/* One encoding that the last analysis considered. */
typedef struct ZuvaCandidate {
  int32_t charset;
  ZuvaSurface surface;
  /* The estimated chance, from 0 to 1, that decoding the sample with this
   * candidate gives back the text.  Charsets that read every byte of the
   * sample alike are equally right and share one confidence. */
  double confidence;
  /* The code of the language whose statistics produced the candidate
   * (constant text): the analyser's language, or with "auto" the language
   * it was rated for ("__" for the multibyte encodings). */
  const char *language;
} ZuvaCandidate;

/* The encodings that the last analysis of `analyser` considered, best
 * first: writes up to `max` of them to `out` (which may be null when
 * `max` is 0) and returns how many there are in all.  The list belongs to
 * the last analysis and changes with the next one; it is computed when
 * asked for, from what the analysis kept (its answer, its counts, the
 * options it ran with and its outcome), so an analysis costs nothing more
 * for it, and options set after it, a refused option or another error
 * code set since do not change it.
 *
 * After a successful analysis the first candidate is the answer, with its
 * surface.  An 8-bit answer is followed by the other charsets of the
 * language (with "auto", of every language), a multibyte or plain ASCII
 * answer stands alone.  A failed analysis that rated charsets lists them
 * all the same, the closest first, each with a confidence below 0.5 and
 * the line-end surface that the sample has; other failures list nothing.
 *
 * The confidences never rise along the list.  Candidates of equal
 * confidence stand in this order: the answer; the charsets that read the
 * sample as it does; the others by the likelihood of the sample's 8-bit
 * bytes under their statistics (Chinese charsets by their ratings), then
 * in the order of zuva_get_languages() and of each language's charsets
 * (zuva_get_language_charsets(); a charset that only the refined
 * decisions consider comes after those).
 *
 * Calibration, on the development corpus of real text (bench/accuracy),
 * which also holds text in languages that the library does not know: of
 * the answers given with a confidence of 0.9 or more, at least 97 % are
 * right, over the library's languages and the others alike, and the
 * share of right answers rises with the confidence.  The confidence of an
 * 8-bit charset comes from how much more likely the sample's 8-bit bytes
 * are under the letter statistics of that charset than under the others;
 * that of a multibyte encoding from how many of its characters the sample
 * holds.  The answer's is then calibrated, for each way of deciding
 * (classic, refined, "auto") and, for an 8-bit answer, by how typical of
 * its language in that charset the sample's letters are (too few to
 * tell, atypical, doubtful, typical, or foreign: more than 5 % of them
 * letters outside the language's alphabet): it is the share of right
 * answers, on that corpus, among the answers of the same band whose
 * chance was like its own, and below ZUVA_WEAK_CONFIDENCE for a foreign
 * answer.  Text in a language without statistics, read as one that has
 * them, is atypical or foreign, and its answer weak.  The runners-up keep their
 * chances in the room that the answer leaves, all scaled alike: by that
 * room over the room the answer's uncalibrated chance left, or less where
 * that would put one above the answer (a weak answer whose runner-up had
 * most of the chance), so that none exceeds it. */
ZUVA_API uint32_t zuva_get_candidates(const ZuvaAnalyserState *analyser, ZuvaCandidate *out, uint32_t max);

/* The confidence below which an answer is weak: over all the development
 * text, the library's languages and the others, an answer below it is
 * more likely wrong than right.  The zuva command and the Python package
 * convert by a weak answer only when told to; every candidate of a failed
 * analysis is below it.  A caller for whom a wrong conversion costs more
 * than a refusal takes a higher limit (0.8: 99 % of the answers at or
 * above it are right, and 8 % of the right ones are below it). */
#define ZUVA_WEAK_CONFIDENCE 0.5

/* The language that the last analysis of an "auto" analyser decided on
 * (constant text): a language code for 8-bit text; "__" for text in a
 * multibyte encoding, whose language the analysis does not tell; null
 * after a failed analysis, for plain ASCII text, and for an analyser of a
 * given language, which decides none.
 *
 * Languages whose letters coincide are told apart only as far as their
 * letters differ: Czech and Slovak, Croatian and Slovene, and Russian,
 * Ukrainian, Belarusian and Bulgarian share most of their letters and
 * charsets.  Within such a group the detected language is the one whose
 * letter statistics fit the sample best, and it may be another member of
 * the group than the text's own language; the charset answer is what such
 * an analysis vouches for, and it is the answer that the detected
 * language gives, except that in the refined decisions a code page of
 * another language that reads the sample as that answer does, and is
 * more common in real files, is named instead (KOI8-R, not KOI8-U or
 * ECMA-113, for a word that all three read alike): the text is as much in
 * one as in the other.  The first candidate then names it with the
 * detected language. */
ZUVA_API const char *zuva_get_detected_language(const ZuvaAnalyserState *analyser);

/* ------------------------------------------------------------------ */
/* Double-UTF-8 detection                                              */
/* ------------------------------------------------------------------ */

/* Number of the language's charsets from which the UTF-8 sample looks
 * doubly encoded; 0 when it does not. */
ZUVA_API int32_t zuva_double_utf8_check(ZuvaAnalyserState *analyser, const unsigned char *buffer,
                                        uint32_t size);

/* New array of the candidate charsets of the last check, in the language's
 * order; null when there is none or no check was made.  Free with zuva_free(). */
ZUVA_API int32_t *zuva_double_utf8_get_candidates(ZuvaAnalyserState *analyser);

/* ------------------------------------------------------------------ */
/* Conversion to UTF-8                                                 */
/* ------------------------------------------------------------------ */

/* Flags of the conversion; 0 asks for every default. */
enum ZuvaConvertFlags {
  /* Write every line end (CR LF, lone CR) as LF; by default line ends
   * stay as they are. */
  ZUVA_CONVERT_LF = 1,
  /* Keep a leading byte-order mark (U+FEFF); by default it is dropped. */
  ZUVA_CONVERT_KEEP_BOM = 2,
  /* Write U+FFFD for every byte or sequence that stands for no character
   * and go on; by default the first one ends the conversion with an
   * error. */
  ZUVA_CONVERT_REPLACE = 4,
  /* Drop a last character that the end of the text cuts short (the text
   * was cut from a longer one): a UTF-8 sequence or a two-byte code short
   * of its last bytes, bytes left over after the last whole unit of UCS-2
   * or UCS-4, the high half of a UTF-16 pair without its low one; by
   * default it is ZUVA_CONVERT_ETRUNCATED.  This is what an analysis with
   * a termination strictness of 0 accepts. */
  ZUVA_CONVERT_LENIENT_END = 8
};

/* Outcomes of a conversion.  They are a set of their own, apart from the
 * analyser's ZuvaErrno codes: a conversion takes no analyser, and
 * zuva_convert_strerror() gives their messages. */
typedef int32_t ZuvaConvertError;
enum ZuvaConvertErrorValues {
  ZUVA_CONVERT_OK = 0,
  ZUVA_CONVERT_ECHARSET = 1,   /* "Unknown charset" */
  ZUVA_CONVERT_ESURFACE = 2,   /* "Surface that the charset cannot carry" */
  ZUVA_CONVERT_EFLAGS = 3,     /* "Unknown conversion flag" */
  ZUVA_CONVERT_EUNMAPPED = 4,  /* "Byte that stands for no character of the charset" */
  ZUVA_CONVERT_EILSEQ = 5,     /* "Invalid byte sequence" */
  ZUVA_CONVERT_ETRUNCATED = 6, /* "Text ends inside a character" */
  ZUVA_CONVERT_ESURROGATE = 7, /* "Surrogate without its other half" */
  ZUVA_CONVERT_ETOOBIG = 8,    /* "Text in UTF-8 would exceed 4 GiB - 1 bytes" */
  ZUVA_CONVERT_ENOANSWER = 9   /* "The analysis found no encoding" */
};

/* Converts `size` bytes at `buffer`, text in `charset` with surface
 * `surface` (as an analysis reports them), to UTF-8.  The input is never
 * written.
 *
 * Every charset of the catalogue converts: the 8-bit code pages through
 * the library's own Unicode maps; ASCII; UTF-8, validated (no overlong
 * form, surrogate or value above U+10FFFF); UTF-7; UCS-2 as UTF-16, with
 * surrogate pairs joined; UCS-4; TeX, whose accent commands (\'e, \v{z},
 * \"{\i}, ...) become the letters they stand for, precomposed where
 * Unicode has the letter and as letter and combining mark otherwise, all
 * other text staying as it is; HZ, its GB2312 sections read as GB2312
 * (a section still open where the text ends closes with it); GBK (the
 * two-byte codes of code page 936; the single byte 0x80 stands for
 * nothing) and Big5 (code page 950) from compiled-in tables, so no system
 * converter is needed.
 *
 * The surface is undone: quoted-printable first (whatever the charset),
 * then the byte order.  In quoted-printable, "=" and two upper-case
 * hexadecimal digits stand for a byte; "=" at the end of a line (spaces
 * and tabs may stand between it and the line end) is a soft line break,
 * which takes that one line end (CR LF, LF or CR) away and at the end of
 * the text nothing but itself; an "=" in the last two bytes that is
 * neither stands for itself, and any other "=" is ill-formed (EILSEQ).
 * UCS-2 takes big-endian units, ZUVA_SURFACE_PERM_21 little-endian ones,
 * and ZUVA_SURFACE_PERM_MIX follows every byte-order mark (each one is
 * then a leading mark of the chunk it starts); UCS-4 takes 1234 (no bit),
 * 4321, 3412 (4321 and 21) or 2143 (21).  Line-end
 * bits describe the text and need no undoing.  A permutation bit on any
 * other charset, ZUVA_SURFACE_REMOVE, ZUVA_SURFACE_UNKNOWN or a bit
 * outside ZUVA_SURFACE_MASK_ALL gives ZUVA_CONVERT_ESURFACE.
 *
 * On success returns ZUVA_CONVERT_OK and stores in *out a new block
 * (release it with zuva_free()) of *out_size bytes of UTF-8 followed by a NUL
 * that *out_size does not count; *error_offset, when `error_offset` is not
 * null, receives the offset of the first byte that was replaced by U+FFFD
 * under ZUVA_CONVERT_REPLACE, or `size` when none was.
 *
 * On failure returns the error code, stores a null pointer in *out and 0
 * in *out_size, and *error_offset receives the offset in `buffer` of the
 * first byte that could not be converted (0 for ECHARSET, ESURFACE and
 * EFLAGS; for ETOOBIG, where the conversion gave up, `size` when the text
 * came out too long only at its end).  Under ZUVA_CONVERT_REPLACE, besides
 * the refused arguments, only ETOOBIG and ill-formed quoted-printable
 * (EILSEQ at its "=") still fail: neither has a character to stand in for
 * it.
 *
 * `buffer`, `out` and `out_size` must not be null. */
ZUVA_API ZuvaConvertError zuva_convert_to_utf8(int32_t charset, ZuvaSurface surface,
                                               const unsigned char *buffer, uint32_t size, uint32_t flags,
                                               unsigned char **out, uint32_t *out_size,
                                               uint32_t *error_offset);

/* Analyses `size` bytes at `buffer` with `analyser`, as zuva_analyse_const()
 * does, and converts them from the encoding it finds, as
 * zuva_convert_to_utf8() does, with ZUVA_CONVERT_LENIENT_END added when
 * the analyser's termination strictness is 0.  The encoding goes to
 * *encoding when that is not null.  When the analysis finds none, returns ZUVA_CONVERT_ENOANSWER
 * (zuva_errno() of the analyser tells why) with *out null, *out_size 0 and
 * *error_offset 0; a conversion error leaves the analyser's error code at
 * ZUVA_EOK. */
ZUVA_API ZuvaConvertError zuva_analyse_and_convert_to_utf8(ZuvaAnalyserState *analyser,
                                                           const unsigned char *buffer, uint32_t size,
                                                           uint32_t flags, ZuvaEncoding *encoding,
                                                           unsigned char **out, uint32_t *out_size,
                                                           uint32_t *error_offset);

/* Constant message of conversion outcome `error`; "Unknown conversion
 * error" for a value that is none of them. */
ZUVA_API const char *zuva_convert_strerror(ZuvaConvertError error);

#ifdef __cplusplus
}
#endif

#endif /* ZUVA_H */

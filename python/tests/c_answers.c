/* The C library's answers, for the Python tests to compare with:
 *
 *     c_answers LANGUAGE [OPTION=VALUE]... -- FILE...
 *
 * prints "charset surface error" for each file, one line each, analysed
 * with one analyser of LANGUAGE with the options set through their
 * setters (OPTION is a setter's name without zuva_set_).  With the option
 * convert=FLAGS it converts each file to UTF-8 as well, writes the text to
 * FILE.utf8 and adds the outcome and the offset to its line.  With
 * candidates=1 the line goes on with each candidate as
 * CHARSET:SURFACE:CONFIDENCE:LANGUAGE (confidence with 17 digits).
 *
 *     c_answers --names
 *
 * prints each charset's identifier and its names in the six styles,
 * tab-separated, "-" where a style has none. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zuva.h>

typedef struct FlagOption {
  const char *name;
  void (*set)(ZuvaAnalyserState *, int32_t);
} FlagOption;

static const FlagOption FLAG_OPTIONS[] = {
    {"multibyte", zuva_set_multibyte},       {"interpreted_surfaces", zuva_set_interpreted_surfaces},
    {"ambiguity", zuva_set_ambiguity},       {"filtering", zuva_set_filtering},
    {"garbage_test", zuva_set_garbage_test}, {"termination_strictness", zuva_set_termination_strictness},
    {"refined", zuva_set_refined},
};

static int print_names(void) {
  for (uint32_t charset = 0; charset < zuva_number_of_charsets(); charset++) {
    printf("%u", charset);
    for (ZuvaNameStyle style = ZUVA_NAME_STYLE_ZUVA; style <= ZUVA_NAME_STYLE_MIME; style++) {
      const char *name = zuva_charset_name((int32_t)charset, style);
      printf("\t%s", name != NULL ? name : "-");
    }
    printf("\n");
  }
  return 0;
}

/* The conversion flags, or -1 for none. */
static long convert_flags = -1;
/* Whether to print the candidates. */
static int print_candidates = 0;

static int set_option(ZuvaAnalyserState *analyser, const char *assignment) {
  const char *equals = strchr(assignment, '=');
  if (equals == NULL) return 0;
  const size_t length = (size_t)(equals - assignment);
  const char *value = equals + 1;
  for (size_t i = 0; i < sizeof FLAG_OPTIONS / sizeof FLAG_OPTIONS[0]; i++) {
    if (strlen(FLAG_OPTIONS[i].name) == length && strncmp(assignment, FLAG_OPTIONS[i].name, length) == 0) {
      FLAG_OPTIONS[i].set(analyser, atoi(value));
      return 1;
    }
  }
  if (strncmp(assignment, "significant=", length + 1) == 0)
    return zuva_set_significant(analyser, (uint32_t)strtoul(value, NULL, 10)) == ZUVA_EOK;
  if (strncmp(assignment, "candidates=", length + 1) == 0) {
    print_candidates = atoi(value);
    return 1;
  }
  if (strncmp(assignment, "convert=", length + 1) == 0) {
    convert_flags = strtol(value, NULL, 10);
    return 1;
  }
  if (strncmp(assignment, "threshold=", length + 1) == 0)
    return zuva_set_threshold(analyser, strtod(value, NULL)) == ZUVA_EOK;
  return 0;
}

static int print_candidate_list(const ZuvaAnalyserState *analyser) {
  const uint32_t n = zuva_get_candidates(analyser, NULL, 0);
  ZuvaCandidate *list = malloc((n + 1) * sizeof *list);
  if (list == NULL) return 0;
  zuva_get_candidates(analyser, list, n);
  for (uint32_t i = 0; i < n; i++) {
    printf(" %d:%u:%.17g:%s", list[i].charset, list[i].surface, list[i].confidence,
           list[i].language != NULL ? list[i].language : "-");
  }
  free(list);
  return 1;
}

static int print_conversion(ZuvaAnalyserState *analyser, const char *path, const unsigned char *data,
                            uint32_t size) {
  ZuvaEncoding encoding;
  unsigned char *text = NULL;
  uint32_t text_size = 0, offset = 0;
  const ZuvaConvertError outcome = zuva_analyse_and_convert_to_utf8(
      analyser, data, size, (uint32_t)convert_flags, &encoding, &text, &text_size, &offset);
  printf("%d %u %d %d %u\n", encoding.charset, encoding.surface, zuva_errno(analyser), outcome, offset);
  char *out_path = malloc(strlen(path) + sizeof ".utf8");
  if (out_path == NULL) return 0;
  strcat(strcpy(out_path, path), ".utf8");
  FILE *out = fopen(out_path, "wb");
  free(out_path);
  const int written = out != NULL && fwrite(text, 1, text_size, out) == text_size;
  if (out != NULL) fclose(out);
  free(text);
  return written;
}

static int print_answer(ZuvaAnalyserState *analyser, const char *path) {
  FILE *file = fopen(path, "rb");
  if (file == NULL) return 0;
  size_t size = 0, room = 4096;
  unsigned char *data = malloc(room);
  size_t got;
  while (data != NULL && (got = fread(data + size, 1, room - size, file)) > 0) {
    size += got;
    if (size == room) data = realloc(data, room *= 2);
  }
  fclose(file);
  if (data == NULL) return 0;
  int written = 1;
  if (convert_flags < 0) {
    const ZuvaEncoding encoding = zuva_analyse_const(analyser, data, (uint32_t)size);
    printf("%d %u %d", encoding.charset, encoding.surface, zuva_errno(analyser));
    if (print_candidates) written = print_candidate_list(analyser);
    printf("\n");
  } else {
    written = print_conversion(analyser, path, data, (uint32_t)size);
  }
  free(data);
  return written;
}

int main(int argc, char **argv) {
  if (argc == 2 && strcmp(argv[1], "--names") == 0) return print_names();
  if (argc < 3) {
    fprintf(stderr, "usage: c_answers LANGUAGE [OPTION=VALUE]... -- FILE...\n");
    return 2;
  }
  ZuvaAnalyserState *analyser = zuva_analyser_alloc(argv[1]);
  if (analyser == NULL) {
    fprintf(stderr, "c_answers: unknown language %s\n", argv[1]);
    return 2;
  }
  int i = 2;
  for (; i < argc && strcmp(argv[i], "--") != 0; i++) {
    if (!set_option(analyser, argv[i])) {
      fprintf(stderr, "c_answers: bad option %s\n", argv[i]);
      return 2;
    }
  }
  int status = 0;
  for (i++; i < argc; i++) {
    if (!print_answer(analyser, argv[i])) {
      fprintf(stderr, "c_answers: cannot read %s\n", argv[i]);
      status = 2;
    }
  }
  zuva_analyser_free(analyser);
  return status;
}

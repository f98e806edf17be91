/* A program outside the tree that finds the installed library. */
#include <stdio.h>
#include <string.h>

#include <zuva.h>
#include <zuva_lowlevel.h>

#if !defined(ZUVA_LOWLEVEL_H)
#error "the low-level header is installed beside zuva.h"
#endif

int main(void) {
  const char *name = zuva_charset_name(zuva_name_to_charset("cp1251"), ZUVA_NAME_STYLE_MIME);
  if (name == NULL || strcmp(name, "windows-1251") != 0) return 1;
  /* The installed library is the one whose header the program was built with. */
  if (zuva_version_number() != ZUVA_VERSION_NUMBER) return 1;
  uint32_t n = 0;
  const char **languages = zuva_get_languages(&n);
  if (n == 0 || strcmp(languages[n - 1], "__") != 0) return 1;
  zuva_free((void *)languages);
  char *joined = zuva_strconcat("a", "b", (const char *)NULL);
  if (strcmp(joined, "ab") != 0) return 1;
  zuva_free(joined);
  printf("zuva %s: %s\n", zuva_version_string(), name);
  return 0;
}

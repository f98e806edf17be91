/* A program outside the tree that finds the installed library. */
#include <stdio.h>
#include <string.h>

#include <zuva.h>

int main(void) {
  const char *name = zuva_charset_name(zuva_name_to_charset("cp1251"), ZUVA_NAME_STYLE_MIME);
  if (name == NULL || strcmp(name, "windows-1251") != 0) return 1;
  printf("zuva %d.%d.%d: %s\n", ZUVA_VERSION_MAJOR, ZUVA_VERSION_MINOR, ZUVA_VERSION_PATCH, name);
  return 0;
}

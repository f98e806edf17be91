/* Changes a file at the moment a program first reads it, so that the
 * tests can show what the zuva command does with a file that changes under
 * it.  Loaded with LD_PRELOAD, it sets the size of the file named by
 * ZUVA_TEST_CHANGE_FILE to ZUVA_TEST_CHANGE_SIZE bytes (fewer: cut, more:
 * grown with zeros) once: just before the first read() of that file, or
 * just after the file is first mapped into memory. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static int already_changed;

static int is_the_file(int fd) {
  const char *path = getenv("ZUVA_TEST_CHANGE_FILE");
  struct stat target;
  struct stat opened;
  if (already_changed || path == NULL || fd < 0) return 0;
  if (stat(path, &target) != 0 || fstat(fd, &opened) != 0) return 0;
  return target.st_dev == opened.st_dev && target.st_ino == opened.st_ino;
}

static void change_the_file(void) {
  const char *size = getenv("ZUVA_TEST_CHANGE_SIZE");
  already_changed = 1;
  if (size != NULL && truncate(getenv("ZUVA_TEST_CHANGE_FILE"), strtoll(size, NULL, 10)) != 0) abort();
}

ssize_t read(int fd, void *buffer, size_t count) {
  ssize_t (*real_read)(int, void *, size_t) = (ssize_t(*)(int, void *, size_t))dlsym(RTLD_NEXT, "read");
  if (is_the_file(fd)) change_the_file();
  return real_read(fd, buffer, count);
}

void *mmap(void *address, size_t length, int protection, int flags, int fd, off_t offset) {
  void *(*real_mmap)(void *, size_t, int, int, int, off_t) =
      (void *(*)(void *, size_t, int, int, int, off_t))dlsym(RTLD_NEXT, "mmap");
  void *mapping = real_mmap(address, length, protection, flags, fd, offset);
  if (mapping != MAP_FAILED && is_the_file(fd)) change_the_file();
  return mapping;
}

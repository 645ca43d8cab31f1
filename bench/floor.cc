// The floor of a merge run: writes the copy files STEM.001, STEM.002, ... with the sizes listed
// in SIZES (one decimal size a line) and does nothing else per file than create it, write it in
// one call and close it. The bytes are the end mark; only the number and size of files matter.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_floor SIZES STEM\n");
    return 2;
  }
  std::FILE* list = std::fopen(argv[1], "r");
  if (!list) {
    std::perror(argv[1]);
    return 2;
  }
  std::vector<size_t> sizes;
  size_t largest = 0;
  unsigned long size = 0;
  while (std::fscanf(list, "%lu", &size) == 1) {
    sizes.push_back(size);
    if (size > largest) largest = size;
  }
  std::fclose(list);
  std::vector<char> bytes(largest, 0x1A);
  char name[4096];
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::snprintf(name, sizeof name, "%s.%03zX", argv[2], i + 1);
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes.data(), sizes[i]) != static_cast<ssize_t>(sizes[i])) {
      std::perror(name);
      return 1;
    }
    close(fd);
  }
  return 0;
}

/*
 * Reads a whole file as raw bytes; one that cannot be opened reads as empty.
 */
#include "fixture.h"

#include <fstream>
#include <sstream>

namespace exchange_test {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace exchange_test

// Counts the words of a file.
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: words FILE\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  // Extraction skips spaces and line breaks alike, so a word ends at either: "a  b\nc" counts 3.
  std::string word;
  long count = 0;
  while (in >> word) ++count;
  std::cout << count << " words\n";
  return 0;
}

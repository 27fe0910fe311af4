// digest: any algorithm of the digest facility over a file or a byte range.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/cli.h"
#include "common/commands.h"
#include "storage/digest.h"

namespace kvizor::tool {

namespace {

struct Algorithm {
  const char* name;
  std::int32_t number;
};

constexpr Algorithm kAlgorithms[] = {
    {"md2", 257},    {"md4", 258},  {"md5", 259},    {"crc32-bzip2", 260}, {"crc32", 261},
    {"gost94", 263}, {"sha1", 269}, {"sha256", 270}, {"sha384", 271},      {"sha512", 272},
};

// Names are tried first, in any letter case, then the text as a number: "SHA256" and "270" both
// give 270. A number that is not in the table is passed on as it is; code 1 of the digest call is
// the answer for one it does not know.
std::int32_t AlgorithmNumber(const std::string& text) {
  std::string name = text;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Algorithm& algorithm : kAlgorithms)
    if (name == algorithm.name) return algorithm.number;
  if (const auto number = ParseWholeNumber(text, INT32_MIN, INT32_MAX))
    return static_cast<std::int32_t>(*number);
  throw UsageError("неизвестный алгоритм " + text);
}

// Throws rather than clamps, so a mistyped position never turns into a digest of some other range.
std::uint32_t Position(const std::string& text) {
  const auto value = ParseWholeNumber(text, 0, UINT32_MAX);
  if (!value) throw UsageError("позиция должна быть целым числом от 0 до 4294967295: " + text);
  return static_cast<std::uint32_t>(*value);
}

const char* CodeMeaning(int code) {
  switch (code) {
    case 1:
      return "неизвестный номер алгоритма";
    case 4:
      return "диапазон байтов не прочитан целиком";
    case 5:
      return "файл не открывается";
    default:
      return "внутренняя ошибка";
  }
}

}  // namespace

int RunDigest(const Arguments& argv) {
  const Args args(argv, {.min_positional = 2, .max_positional = 4});
  const auto& positional = args.Positional();
  // The limits given to Args let three arguments through, and positional[3] below would then be
  // read past the end.
  if (positional.size() == 3) throw UsageError("нужны обе позиции: ПЕРВЫЙ и ПОСЛЕДНИЙ");
  const std::int32_t algorithm = AlgorithmNumber(positional[0]);
  const std::string& path = positional[1];
  const bool whole = positional.size() == 2;
  const std::uint64_t first = whole ? 0 : Position(positional[2]);
  // UINT64_MAX cannot come from the command line, since Position stops at 4294967295.
  const std::uint64_t last = whole ? UINT64_MAX : Position(positional[3]);

  std::string digest;
  int code = 0;
  std::error_code size_error;
  // On an error file_size returns the largest value and sets size_error, so a missing file goes on
  // to HashFile and is reported by its code instead of being taken for empty.
  if (whole && std::filesystem::file_size(path, size_error) == 0 && !size_error)
    code = HashBuffer(algorithm, "", 0, digest);  // an empty file has no range to read
  else
    code = HashFile(algorithm, path, first, last, digest);
  if (code != 0)
    throw Failure("Не могу вычислить свёртку: код " + std::to_string(code) + " (" +
                  CodeMeaning(code) + ")\n" + path);
  std::printf("%s\n", digest.c_str());
  return 0;
}

}  // namespace kvizor::tool

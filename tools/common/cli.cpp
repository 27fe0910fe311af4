/*
 * Parses a subcommand's arguments against its rules and supplies the shared number, JSON and file
 * helpers. The Args constructor does all parsing and checks the positional count, so a finished
 * object is valid; only Required() can still report a usage error later.
 */
#include "common/cli.h"

#include <charconv>
#include <cstdio>
#include <fstream>

namespace kvizor::tool {

Args::Args(const std::vector<std::string>& argv, const ArgRules& rules) {
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (arg == "--help" || arg == "-h") throw HelpRequested{};
    // A bare "--" and words with a single dash, such as "-5", fail this test and count as
    // positional.
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      std::string name = arg.substr(2);
      std::optional<std::string> inline_value;
      // Splits at the first '=' only, so --key=a=b gives the value "a=b".
      if (const auto eq = name.find('='); eq != std::string::npos) {
        inline_value = name.substr(eq + 1);
        name.resize(eq);
      }
      // A switch written with a value, as in --json=1, does not match here and is refused as
      // unknown unless it is also listed as valued.
      if (rules.switches.count(name) && !inline_value) {
        switches_.insert(name);
      } else if (rules.valued.count(name)) {
        if (!inline_value && i + 1 == argv.size())
          throw UsageError("у параметра --" + name + " нет значения");
        // The next argument is taken as it is, even if it starts with dashes, and ++i keeps it
        // from being parsed again. A repeated option keeps its last value.
        values_[name] = inline_value ? *inline_value : argv[++i];
      } else {
        throw UsageError("неизвестный параметр " + arg);
      }
      continue;
    }
    positional_.push_back(arg);
  }
  if (positional_.size() < rules.min_positional) throw UsageError("не хватает аргументов");
  if (positional_.size() > rules.max_positional)
    throw UsageError("лишний аргумент " + positional_.back());
}

bool Args::Has(const std::string& option) const {
  return switches_.count(option) > 0;
}

std::optional<std::string> Args::Value(const std::string& option) const {
  const auto it = values_.find(option);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Args::Required(const std::string& option) const {
  auto value = Value(option);
  if (!value) throw UsageError("нужен параметр --" + option);
  return *value;
}

// to_chars: the decimal point whatever the locale.
std::string FormatNumber(double value, int decimals) {
  char text[64];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  std::string out(text, end);
  // With two decimals 2.50 becomes "2.5" and 3.00 becomes "3". Without a point nothing is cut, so
  // 100 keeps its zeros.
  if (out.find('.') != std::string::npos) {
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
  }
  // A small negative such as -0.001 at two decimals shrinks to "-0" and is shown as "0".
  return out == "-0" ? "0" : out;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // Where char is signed, the bytes of Cyrillic letters are negative and would pass for control
    // characters below; as unsigned they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

void WriteOutputFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // The flush is part of the check because a full disk may show only when the buffered text is
  // written out.
  if (!file.write(text.data(), static_cast<std::streamsize>(text.size())) || !file.flush())
    throw Failure("Не могу записать файл\n" + path);
}

std::optional<long long> ParseWholeNumber(std::string_view text, long long low, long long high) {
  if (!text.empty() && text.front() == '+') {
    // from_chars accepts no plus sign, so it is removed here; the next check keeps "+-5" from
    // passing as -5.
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12a" is refused, as is a number too large for long long.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace kvizor::tool

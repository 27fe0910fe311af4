#pragma once
// Shared plumbing of the subcommands: argument parsing, the two kinds of
// failure (wrong usage, failed work), JSON text and figures.
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvizor::tool {

// Wrong usage: exit code 2. The message is UTF-8.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The work could not be done: exit code 1. The message is UTF-8.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `--help` was given: the caller prints the usage and exits 0.
struct HelpRequested {};

// What a subcommand accepts: options that take a value, options that are
// plain switches, and how many positional arguments.
struct ArgRules {
  std::set<std::string> valued = {};
  std::set<std::string> switches = {};
  std::size_t min_positional = 0;
  std::size_t max_positional = 0;
};

class Args {
 public:
  // Throws UsageError on an unknown option, a missing value or a wrong
  // number of positional arguments, HelpRequested on --help.
  Args(const std::vector<std::string>& argv, const ArgRules& rules);

  const std::vector<std::string>& Positional() const { return positional_; }
  bool Has(const std::string& option) const;
  std::optional<std::string> Value(const std::string& option) const;
  // The value of an option that must be there.
  std::string Required(const std::string& option) const;

 private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string> values_;
  std::set<std::string> switches_;
};

// A figure with at most `decimals` decimals, trailing zeros dropped.
std::string FormatNumber(double value, int decimals);

// A JSON string literal of UTF-8 text.
std::string JsonString(std::string_view utf8);

// Writes a page or table the user asked for; throws Failure when it cannot.
void WriteOutputFile(const std::string& path, const std::string& text);

// A whole decimal number of 32 bits, or nothing.
std::optional<long long> ParseWholeNumber(std::string_view text, long long low, long long high);

}  // namespace kvizor::tool

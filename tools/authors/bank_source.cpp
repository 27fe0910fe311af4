/*
 * Checks a parsed bank.ini and turns it into the header entries and picture sources that a build
 * needs, or throws a Failure at the first problem, as a rule with its place in the file. Sections
 * are first sorted by name into the bank, the test, the tasks and the variants, with their keys
 * checked against tables of allowed names and ranges. Then numbering, counts, answers and the
 * password are checked across sections, and only after that is the output written. Texts stay in
 * UTF-8 until they are used for the header, the answer check or the password.
 */
#include "authors/bank_source.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>

#include "authors/answer_rules.h"
#include "common/cli.h"
#include "platform/cp1251.h"
#include "storage/bank.h"

namespace kvizor::tool {
namespace {

// Picture texts and file names are not stored, so they may hold any character.
enum class Kind { kInteger, kText, kPictureText, kFile, kRichText, kComputed };

// The shuffled order has no more places.
constexpr auto kMaxTasks = static_cast<std::size_t>(kMaxBankTasks);

// The bounds are consulted only for integers, and by default span the full 32-bit range. The key
// holds the canonical spelling, under which Take files the value whatever case the author used.
struct KeyRule {
  const char* key;
  Kind kind;
  long long low = INT32_MIN;
  long long high = INT32_MAX;
};

const std::vector<KeyRule> kBankKeys = {
    {"Subject", Kind::kInteger}, {"Comment", Kind::kText}, {"Counter", Kind::kInteger, 1, 1024}};
// A key missing from its table is refused as unknown. Computed keys such as Director are listed
// all the same, so that an author who writes one is told that the build works it out.
const std::vector<KeyRule> kTestKeys = {{"PassWord", Kind::kText},
                                        {"Formular", Kind::kInteger, 0, 4},
                                        {"Question", Kind::kInteger, 0, 2},
                                        {"Exchange", Kind::kInteger},
                                        {"Progress", Kind::kInteger, 0, 1},
                                        {"MaxiTime", Kind::kInteger, 0, 100000},
                                        {"MiniTask", Kind::kInteger, 0, INT32_MAX},
                                        {"StdError", Kind::kInteger},
                                        {"RawScore", Kind::kInteger},
                                        {"FinScore", Kind::kInteger},
                                        {"Instruction", Kind::kFile},
                                        {"Text", Kind::kPictureText},
                                        {"RichText", Kind::kRichText},
                                        {"Director", Kind::kComputed}};
const std::vector<KeyRule> kTaskKeys = {{"Choice", Kind::kInteger, 0, 2},
                                        {"Weight", Kind::kInteger},
                                        {"Number", Kind::kInteger, 1, INT32_MAX}};
const std::vector<KeyRule> kQuesKeys = {
    {"SortID", Kind::kInteger, 0, 2}, {"TypeID", Kind::kInteger, 0, INT32_MAX},
    {"Answer", Kind::kText},          {"Param0", Kind::kInteger, 0, 100},
    {"Param1", Kind::kInteger},       {"Param2", Kind::kInteger},
    {"Param3", Kind::kInteger},       {"Census", Kind::kText},
    {"Picture", Kind::kFile},         {"Text", Kind::kPictureText},
    {"RichText", Kind::kRichText},    {"Offset", Kind::kComputed},
    {"Length", Kind::kComputed}};

// The lengths are compared first, which keeps both indexes in range. The casts matter because
// tolower is undefined for negative values, and bytes of UTF-8 letters can be negative as plain
// char.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A checked section: its canonical name and its values by canonical key.
struct Section {
  std::string name;
  // Where the section starts, for messages about something it lacks and so has no line of its own.
  int line = 0;
  // Sorted by key, so EmitSection writes a section's keys in alphabetical order, not as the author
  // arranged them.
  std::map<std::string, IniEntry> values;
};

// Good for one Run only, because CheckTasks moves the sections out of the maps. It holds the
// IniSource by reference, so that source must outlive it; CheckBankSource creates and runs it in a
// single expression.
class Checker {
 public:
  Checker(const IniSource& ini, std::string folder) : ini_(ini), folder_(std::move(folder)) {}

  BankSource Run() {
    // All sections are sorted before any cross-check, so the author may write them in any order,
    // even a variant ahead of its task.
    for (const IniSection& section : ini_.sections) Classify(section);
    if (!bank_) throw Failure(ini_.path + ": нет раздела [Bank]");
    CheckTasks();
    BankSource out;
    EmitSection(*bank_, out);
    if (test_) EmitSection(*test_, out);
    // Empty when [Test] or its PassWord is absent. That is not refused here, since the build can
    // be given a password by option.
    out.password = TestText("PassWord");
    if (test_) out.instruction = PictureOf(*test_, "Instruction");
    for (std::size_t t = 0; t < tasks_.size(); ++t) {
      EmitSection(tasks_[t], out);
      out.pictures.emplace_back();
      // variants_[t] belongs to tasks_[t], because CheckTasks adds to both lists once per task in
      // the same order.
      for (Section& variant : variants_[t]) {
        EmitSection(variant, out);
        auto picture = PictureOf(variant, "Picture");
        // A variant without a picture is refused, whereas a missing instruction above is simply
        // left empty.
        if (!picture)
          throw Failure(ini_.Where(variant.line) + "у варианта [" + variant.name +
                        "] нет ни Picture=, ни Text=, ни RichText=");
        out.pictures.back().push_back(*picture);
      }
    }
    return out;
  }

 private:
  void Classify(const IniSection& raw) {
    int task = 0, variant = 0;
    // Catches text after the number. "Task_001x" makes sscanf fill two values instead of one, so
    // the name is refused. Comparing the name with TaskSection then also turns away numbers
    // written in another form.
    char tail = 0;
    if (SameName(raw.name, "Bank")) {
      bank_ = Take(raw, "Bank", kBankKeys);
    } else if (SameName(raw.name, "Test")) {
      test_ = Take(raw, "Test", kTestKeys);
    } else if (std::sscanf(raw.name.c_str(), "%*1[Tt]%*1[Aa]%*1[Ss]%*1[Kk]_%d%c", &task, &tail) ==
                   1 &&
               SameName(raw.name, TaskSection(task)) && task >= 1) {
      // Checked before the assignment, which would otherwise silently replace the earlier section
      // of that number.
      if (tasks_by_number_.count(task)) Duplicate(raw);
      tasks_by_number_[task] = Take(raw, TaskSection(task), kTaskKeys);
    } else if (std::sscanf(raw.name.c_str(), "%*1[Qq]%*1[Uu]%*1[Ee]%*1[Ss]_%d_%d%c", &task,
                           &variant, &tail) == 2 &&
               SameName(raw.name, VariantSection(task, variant)) && task >= 1 && variant >= 1) {
      if (variants_by_number_[task].count(variant)) Duplicate(raw);
      variants_by_number_[task][variant] = Take(raw, VariantSection(task, variant), kQuesKeys);
    } else {
      throw Failure(ini_.Where(raw.line) + "неизвестный раздел [" + raw.name +
                    "] (ожидались [Bank], [Test], [Task_001], [Ques_001_001] …)");
    }
  }

  [[noreturn]] void Duplicate(const IniSection& raw) {
    throw Failure(ini_.Where(raw.line) + "раздел [" + raw.name + "] повторяется");
  }

  // Returns a copy of the section under canonical names, having checked each entry. Later code can
  // therefore look keys up with exact spelling and rely on integers being well formed.
  Section Take(const IniSection& raw, const std::string& name, const std::vector<KeyRule>& rules) {
    // At this point bank_ and test_ still hold any earlier section, because the caller assigns the
    // result only after Take returns.
    if ((SameName(name, "Bank") && bank_) || (SameName(name, "Test") && test_)) Duplicate(raw);
    Section section{name, raw.line, {}};
    for (const IniEntry& entry : raw.entries) {
      const KeyRule* rule = nullptr;
      for (const KeyRule& candidate : rules)
        if (SameName(candidate.key, entry.key)) rule = &candidate;
      if (!rule)
        throw Failure(ini_.Where(entry.line) + "неизвестный ключ " + entry.key + " в разделе [" +
                      name + "]");
      if (rule->kind == Kind::kComputed)
        throw Failure(ini_.Where(entry.line) + "ключ " + rule->key +
                      " вычисляется при сборке; уберите его");
      // Looks up the canonical key, so "Answer" and "answer" in one section count as a repeat.
      if (section.values.count(rule->key))
        throw Failure(ini_.Where(entry.line) + "ключ " + rule->key + " повторяется в разделе [" +
                      name + "]");
      // Has to come before the conversion below, which dereferences the parsed number without
      // testing it. That conversion in turn lets CheckCount compare counts as text: "+07" becomes
      // "7" and equals the "7" made from seven sections.
      CheckValue(*rule, entry);
      IniEntry canonical = entry;
      canonical.key = rule->key;
      if (rule->kind == Kind::kInteger)  // stored as the station writes numbers: "7", not "+07"
        canonical.value = std::to_string(*ParseWholeNumber(entry.value, INT32_MIN, INT32_MAX));
      section.values[rule->key] = std::move(canonical);
    }
    return section;
  }

  void CheckValue(const KeyRule& rule, const IniEntry& entry) const {
    // Parsed twice to tell two mistakes apart. For Choice, "abc" fails the first call and is
    // reported as no whole number, while "3" passes it and fails the second, whose range is 0 to
    // 2.
    if (rule.kind == Kind::kInteger) {
      if (!ParseWholeNumber(entry.value, INT32_MIN, INT32_MAX))
        throw Failure(ini_.Where(entry.line) + entry.key + ": не целое число: " + entry.value);
      if (!ParseWholeNumber(entry.value, rule.low, rule.high))
        throw Failure(ini_.Where(entry.line) + entry.key + ": значение " + entry.value +
                      " вне пределов " + std::to_string(rule.low) + ".." +
                      std::to_string(rule.high));
      return;
    }
    // The cast keeps Cyrillic text acceptable: its UTF-8 bytes are 0x80 and above, which as signed
    // char would be negative and so fall below 0x20.
    for (const char c : entry.value)
      if (static_cast<unsigned char>(c) < 0x20)
        throw Failure(ini_.Where(entry.line) + entry.key + ": управляющий символ в тексте");
    // Only texts bound for the header need to fit CP1251. Passing here is what lets EmitSection
    // and TestText convert them later without a check of their own.
    if (rule.kind == Kind::kText && !TryCp1251FromUtf8(entry.value))
      throw Failure(ini_.Where(entry.line) + entry.key +
                    ": текст содержит символы, которых нет в кодировке CP1251");
    // Comes before the look at the disk, so a name that leads out of the folder is refused for
    // that reason and not as a missing file.
    if (rule.kind == Kind::kRichText && !StaysInFolder(entry.value))
      throw Failure(ini_.Where(entry.line) +
                    "RichText: файл должен лежать в папке банка: " + entry.value);
    if (rule.kind == Kind::kFile || rule.kind == Kind::kRichText) {
      // With the error code overload a path that cannot be examined counts as missing, and the
      // author gets a message with the line instead of a filesystem exception.
      std::error_code error;
      if (!std::filesystem::is_regular_file(PathOf(entry.value), error))
        throw Failure(ini_.Where(entry.line) +
                      (rule.kind == Kind::kFile ? "нет файла рисунка " : "нет файла RichText ") +
                      PathOf(entry.value));
    }
  }

  std::string PathOf(const std::string& file) const {
    return (std::filesystem::path(folder_) / file).string();
  }

  void CheckTasks() {
    int expected = 1;
    // The map yields numbers in ascending order, so one counter finds gaps and a wrong start. With
    // tasks 1 and 3 the second step expects 2, and the message names that section as missing.
    for (auto& [number, task] : tasks_by_number_) {
      if (number != expected)
        throw Failure(ini_.Where(task.line) + "задания должны идти подряд: нет [" +
                      TaskSection(expected) + "]");
      ++expected;
      tasks_.push_back(std::move(task));  // the numbers alone are looked at from here on
    }
    for (const auto& [number, variants] : variants_by_number_)
      if (!tasks_by_number_.count(number))
        throw Failure(ini_.Where(variants.begin()->second.line) + "вариант [" +
                      variants.begin()->second.name + "] без раздела [" + TaskSection(number) +
                      "]");
    if (tasks_.empty()) throw Failure(ini_.path + ": в банке нет ни одного задания [Task_001]");
    // The index is valid because the list is longer than the limit, and it picks the first task
    // beyond it for the message.
    if (tasks_.size() > kMaxTasks)
      throw Failure(ini_.Where(tasks_[kMaxTasks].line) + "заданий больше " +
                    std::to_string(kMaxTasks));
    CheckCount(*bank_, "Counter", static_cast<int>(tasks_.size()), "заданий");
    CheckIntegerRequired(*bank_, "Subject");
    for (Section& task : tasks_) {
      // The position in the vector plus one equals the task's number in the file, which holds
      // because gaps were refused above.
      const int number = static_cast<int>(&task - tasks_.data()) + 1;
      variants_.emplace_back();
      int next = 1;
      // Indexing the map creates an empty entry for a task without variants. The loop then does
      // nothing and the emptiness test after it reports the task.
      for (auto& [index, variant] : variants_by_number_[number]) {
        if (index != next)
          throw Failure(ini_.Where(variant.line) + "варианты должны идти подряд: нет [" +
                        VariantSection(number, next) + "]");
        ++next;
        // Must precede the move on the next line, which empties the section being checked.
        CheckAnswer(variant);
        variants_.back().push_back(std::move(variant));
      }
      if (variants_.back().empty())
        throw Failure(ini_.Where(task.line) + "у задания [" + task.name + "] нет вариантов [" +
                      VariantSection(number, 1) + "]");
      CheckCount(task, "Number", static_cast<int>(variants_.back().size()), "вариантов");
    }
    // An empty password passes, as there is nothing to loop over. If the loop does run, [Test] and
    // its PassWord exist, so the dereference of test_ in the message is valid.
    const std::string password = TestText("PassWord");
    for (const char c : password)
      if (!std::isalnum(static_cast<unsigned char>(c)))
        throw Failure(ini_.Where(test_->values["PassWord"].line) +
                      "PassWord: пароль может состоять только из латинских букв и цифр");
  }

  // A count given by the author must agree with the sections; one left out is filled in.
  void CheckCount(Section& section, const std::string& key, int actual, const char* what) {
    auto it = section.values.find(key);
    if (it == section.values.end()) {
      // A filled-in count takes the line of its section, since it has none of its own in the file.
      section.values[key] = {key, std::to_string(actual), section.line};
    } else if (it->second.value != std::to_string(actual)) {
      throw Failure(ini_.Where(it->second.line) + key + "=" + it->second.value + ", а " + what +
                    " в файле " + std::to_string(actual));
    }
  }

  // Parsing with the range 0 to 0 succeeds only for zero, so a result here means a refusal: "0" is
  // turned away, while "5" falls outside the range, gives nothing and passes.
  void CheckIntegerRequired(const Section& section, const std::string& key) const {
    auto it = section.values.find(key);
    if (it == section.values.end() || ParseWholeNumber(it->second.value, 0, 0))
      throw Failure(ini_.Where(it == section.values.end() ? section.line : it->second.line) + "[" +
                    section.name + "] " + key + " должен быть задан и не равен 0");
  }

  void CheckAnswer(const Section& variant) const {
    const auto answer = variant.values.find("Answer");
    if (answer == variant.values.end())
      throw Failure(ini_.Where(variant.line) + "у варианта [" + variant.name +
                    "] нет ответа Answer=");
    // An absent SortID or TypeID counts as 0. The conversion cannot throw, because Take has
    // already rewritten the value as a 32-bit decimal number.
    const auto number = [&](const char* key) {
      const auto it = variant.values.find(key);
      return it == variant.values.end() ? 0 : std::stoi(it->second.value);
    };
    // AnswerProblem works on single CP1251 bytes, so the UTF-8 text is converted first; the
    // message still quotes the text as the author wrote it.
    if (const auto problem =
            AnswerProblem(Cp1251FromUtf8(answer->second.value), number("SortID"), number("TypeID")))
      throw Failure(ini_.Where(answer->second.line) + "Answer=«" + answer->second.value +
                    "»: " + *problem);
  }

  std::string TestText(const std::string& key) const {
    if (!test_) return {};
    auto it = test_->values.find(key);
    return it == test_->values.end() ? std::string() : Cp1251FromUtf8(it->second.value);
  }

  // At most one of the file key, Text= and RichText= says what the picture is.
  std::optional<PictureSource> PictureOf(const Section& section,
                                         const std::string& file_key) const {
    // Holds pointers into the section's map, which stays unchanged while they are in use. They
    // follow the order of the lookup, not of the file, so the message for a clash gives the line
    // of the second key looked up.
    std::vector<const IniEntry*> given;
    for (const std::string& key : {file_key, std::string("Text"), std::string("RichText")})
      if (auto it = section.values.find(key); it != section.values.end())
        given.push_back(&it->second);
    if (given.size() > 1)
      throw Failure(ini_.Where(given[1]->line) + "в разделе [" + section.name + "] нужен либо " +
                    given[0]->key + "=, либо " + given[1]->key + "=, а не оба");
    if (given.empty()) return std::nullopt;
    const IniEntry& entry = *given.front();
    PictureSource picture{.where = ini_.Where(entry.line)};
    // Exact comparison is enough, because Take has replaced the author's spelling with the
    // canonical key.
    if (entry.key == "Text") {
      picture.text = entry.value;
    } else if (entry.key == "RichText") {
      picture.rich_text = entry.value;
      // Rich text keeps its name and folder apart, because the images it uses are found relative
      // to the same folder; a picture file is joined into one path at once.
      picture.folder = folder_;
    } else {
      picture.file = PathOf(entry.value);
    }
    return picture;
  }

  static void EmitSection(const Section& section, BankSource& out) {
    for (const auto& [key, entry] : section.values) {
      // These keys say where a picture comes from and are not copied as header values. What they
      // describe travels in the PictureSource instead.
      if (key == "Instruction" || key == "Picture" || key == "Text" || key == "RichText") continue;
      out.header.push_back({section.name, key, Cp1251FromUtf8(entry.value)});
    }
  }

  const IniSource& ini_;
  std::string folder_;
  std::optional<Section> bank_, test_;
  // Ordered by number, which the search for gaps in CheckTasks depends on. After it has run, the
  // sections here are moved-from and only their numbers still mean something.
  std::map<int, Section> tasks_by_number_;
  std::map<int, std::map<int, Section>> variants_by_number_;
  std::vector<Section> tasks_;
  std::vector<std::vector<Section>> variants_;
};

}  // namespace

BankSource CheckBankSource(const IniSource& ini, const std::string& folder) {
  return Checker(ini, folder).Run();
}

bool StaysInFolder(std::string_view name) {
  const std::filesystem::path path(name);
  // Colons and backslashes are refused on every platform, so a name with a drive letter or Windows
  // separators is not taken for an ordinary file name elsewhere.
  if (name.empty() || !path.is_relative() || !IsUtf8(name) ||
      name.find_first_of(":\\") != std::string_view::npos)
    return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  // Compares whole path components, so "a/../b.html" is refused while "a..b.html" passes. Only the
  // text of the name is examined; whether the file exists is for CheckValue to find out.
  for (const auto& part : path)
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace kvizor::tool

// rescore: recorded sessions scored again against a corrected bank, for the
// commission that found a wrong key. The records are only read.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/cli.h"
#include "common/commands.h"
#include "common/csv_table.h"
#include "common/load_problem.h"
#include "common/protocol_file.h"
#include "common/rescore_session.h"
#include "platform/format_text.h"
#include "storage/bank.h"

namespace kvizor::tool {

namespace {

// One result with the file it came from, since a session does not know its file name and each
// output has to name it.
struct Rescored {
  std::string file;  // the name without its folder
  RescoredSession session;
};

// The files named, a folder standing for its protocol files.
std::vector<std::filesystem::path> RecordFiles(const std::vector<std::string>& arguments) {
  std::vector<std::filesystem::path> files;
  for (const std::string& argument : arguments) {
    // A name that is not an existing folder is kept as a file and left to the reading step.
    // Nothing removes duplicates: a file named by itself and again through its folder is rescored
    // and counted twice.
    if (!std::filesystem::is_directory(argument)) {
      files.emplace_back(argument);
      continue;
    }
    for (auto& file : ProtocolFiles(argument)) files.push_back(std::move(file));
  }
  return files;
}

// The bank is shared by all files and passed as const, while each file gets a record of its own,
// so no session affects the next.
Rescored RescoreFile(const std::filesystem::path& path, const TBank& bank) {
  TManual record;
  ReadProtocolFile(path.string(), record);
  try {
    return {path.filename().string(), RescoreSession(record, bank)};
  } catch (const Failure& failure) {
    // A failure of the rescoring does not say which file it belongs to, so the path is added on a
    // second line. Reading stands outside the try block and its failures pass through unchanged.
    throw Failure(failure.what() + std::string("\n") + path.string());
  }
}

// Equal values are printed once with a remark, and different ones as a pair, such as "4 → 6".
std::string Change(int before, int after) {
  return before == after ? std::to_string(after) + " (без изменений)"
                         : std::to_string(before) + " → " + std::to_string(after);
}

std::string Who(const Rescored& rescored) {
  const RescoredSession& s = rescored.session;
  return rescored.file + ": станция " + ThreeDigits(s.host) + ", участник " + ThreeDigits(s.user) +
         (s.name.empty() ? "" : ", " + s.name);
}

std::string Text(const std::vector<Rescored>& sessions, const std::string& bank_path) {
  int moved = 0;
  // The comparison adds 1 for each session whose final score differs. A session whose points
  // changed but whose score stayed the same is not counted, though its own section below still
  // shows the change.
  for (const Rescored& r : sessions) moved += r.session.before.score != r.session.after.score;
  std::string out = "Пересчёт по банку " + bank_path + ": сеансов " +
                    std::to_string(sessions.size()) + ", балл изменился у " +
                    std::to_string(moved) + ".\n";
  for (const Rescored& r : sessions) {
    const RescoredSession& s = r.session;
    out += "\n" + Who(r) + "\n";
    out += "  верных ответов: " + Change(s.before.correct, s.after.correct) + "\n";
    out += "  баллов из " + std::to_string(s.maximum) + ": " +
           Change(s.before.points, s.after.points) + "\n";
    out += "  балл: " + Change(s.before.score, s.after.score) + "\n";
    out += "  изменились позиции: " + ChangedList(s) + "\n";
    for (const ChangedPosition& p : s.changed)
      out += "    позиция " + std::to_string(p.position) + ", задание " + std::to_string(p.task) +
             ", вариант " + std::to_string(p.variant) + ": ключ «" + p.key_before + "» → «" +
             p.key_after + "»\n";
    // The note is printed only when there is one. Json and Csv write the field even if it is
    // empty, so that their shape stays the same for every session.
    if (const std::string note = AdaptiveNote(s); !note.empty()) out += "  " + note + "\n";
  }
  return out;
}

// Shared by "before" and "after", so both objects have the same keys and can be compared field by
// field.
std::string Totals(const SessionTotals& totals) {
  return "{\"correct\": " + std::to_string(totals.correct) +
         ", \"points\": " + std::to_string(totals.points) +
         ", \"score\": " + std::to_string(totals.score) + "}";
}

// Carries the verdict and the key from both sides, so a reader can see whether the new key changed
// the verdict. Only texts pass through JsonString; the numbers and booleans are bare.
std::string ChangedJson(const ChangedPosition& p) {
  return "{\"position\": " + std::to_string(p.position) + ", \"task\": " + std::to_string(p.task) +
         ", \"variant\": " + std::to_string(p.variant) +
         ", \"was_correct\": " + (p.was_correct ? "true" : "false") +
         ", \"correct\": " + (p.correct ? "true" : "false") +
         ", \"key_before\": " + JsonString(p.key_before) +
         ", \"key_after\": " + JsonString(p.key_after) + "}";
}

std::string AdaptiveJson(const AdaptivePosition& p) {
  return "{\"position\": " + std::to_string(p.position) + ", \"task\": " + std::to_string(p.task) +
         ", \"variant\": " + std::to_string(p.variant) +
         ", \"rule_variant\": " + std::to_string(p.rule_variant) + "}";
}

template <typename Item, typename Render>
std::string JsonList(const std::vector<Item>& items, Render render) {
  std::string out = "[";
  // The first item is recognised by its address, so the loop must go by reference over the vector
  // itself. With a copy the addresses would never match, and the list would start with a comma.
  for (const Item& item : items) out += (&item == items.data() ? "" : ", ") + render(item);
  return out + "]";
}

std::string Json(const std::vector<Rescored>& sessions) {
  std::string out = "[";
  for (const Rescored& r : sessions) {
    const RescoredSession& s = r.session;
    out += &r == sessions.data() ? "\n {" : ",\n {";
    // Station and participant are quoted because ThreeDigits keeps leading zeros, as in "007", and
    // a JSON number may not have them.
    out += "\"file\": " + JsonString(r.file) + ", \"station\": " + JsonString(ThreeDigits(s.host)) +
           ", \"participant\": " + JsonString(ThreeDigits(s.user)) +
           ", \"name\": " + JsonString(s.name) + ", \"maximum\": " + std::to_string(s.maximum) +
           ", \"before\": " + Totals(s.before) + ", \"after\": " + Totals(s.after) +
           ", \"changed\": " + JsonList(s.changed, ChangedJson) +
           ", \"adaptive\": " + JsonList(s.adaptive, AdaptiveJson) +
           ", \"adaptive_note\": " + JsonString(AdaptiveNote(s)) + "}";
  }
  // The loop leaves the last object without a line break, so one is added before the bracket. With
  // no sessions the result is just [].
  return out + (sessions.empty() ? "]\n" : "\n]\n");
}

std::string Csv(const std::vector<Rescored>& sessions) {
  std::vector<std::vector<std::string>> rows;
  for (const Rescored& r : sessions) {
    const RescoredSession& s = r.session;
    // The cells must stay in the order of the headings below, each "before" next to its "after". A
    // new column has to be added in both places.
    rows.push_back({r.file, ThreeDigits(s.host), ThreeDigits(s.user), s.name,
                    std::to_string(s.before.correct), std::to_string(s.after.correct),
                    std::to_string(s.before.points), std::to_string(s.after.points),
                    std::to_string(s.maximum), std::to_string(s.before.score),
                    std::to_string(s.after.score), ChangedList(s), AdaptiveNote(s)});
  }
  return CsvTable({"Файл", "Станция", "Участник", "ФИО", "Верных было", "Верных стало",
                   "Баллов было", "Баллов стало", "Максимум баллов", "Балл был", "Балл стал",
                   "Изменились позиции", "Адаптивное"},
                  rows);
}

}  // namespace

int RunRescore(const Arguments& argv) {
  const Args args(argv, {.valued = {"bank", "password", "csv"},
                         .switches = {"json"},
                         .min_positional = 1,
                         .max_positional = argv.size()});
  // The two formats exclude each other, and this is checked before the bank is opened or a record
  // is read. With neither, the plain text is printed.
  if (args.Has("json") && args.Value("csv")) throw UsageError("--csv и --json вместе нельзя");
  const std::string bank_path = args.Required("bank");
  TBank bank;
  OpenBank(bank, bank_path, args.Required("password"));
  // All sessions are rescored before anything is written. A Failure in one file leaves the
  // function here, so neither a partial list nor a partial CSV file comes out.
  std::vector<Rescored> sessions;
  for (const auto& file : RecordFiles(args.Positional()))
    sessions.push_back(RescoreFile(file, bank));
  if (args.Has("json")) {
    std::fputs(Json(sessions).c_str(), stdout);
  } else if (const auto target = args.Value("csv")) {
    // The table goes to the file, and standard output gets only the count and the target's name.
    WriteOutputFile(*target, Csv(sessions));
    std::printf("Сеансов: %zu, записано в %s\n", sessions.size(), target->c_str());
  } else {
    std::fputs(Text(sessions, bank_path).c_str(), stdout);
  }
  return 0;
}

}  // namespace kvizor::tool

// results: one row per protocol file of a folder, for the organiser.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/cli.h"
#include "common/commands.h"
#include "common/csv_table.h"
#include "common/load_problem.h"
#include "common/protocol_file.h"
#include "common/rescore_session.h"
#include "organisers/session_stage.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/format_text.h"
#include "shell/master.h"
#include "storage/bank.h"
#include "storage/extra_time.h"
#include "storage/manual.h"

namespace kvizor::tool {

namespace {

struct Row {
  std::string file, read, reason, station, participant, name, subject, comment, stage, stage_name,
      tasks, correct, score, minutes, extra_minutes, started, finished;  // UTF-8
  // With a corrected bank: the figures as recorded, what changed, the bank.
  std::string correct_before, score_before, changed_positions, adaptive_note, rescored_by;
  bool readable = false;
};

// Counts, scores and minutes go to JSON as numbers so that programs can sum
// them; the station and participant stay strings to keep their three digits.
enum class JsonKind { kText, kNumber };

struct Column {
  const char* title;  // CSV header
  const char* key;    // JSON key; none for the CSV's yes/no of "readable"
  std::string Row::*field;
  JsonKind kind = JsonKind::kText;
};

const Column kColumns[] = {
    {"Файл", "file", &Row::file},
    {"Станция", "station", &Row::station},
    {"Участник", "participant", &Row::participant},
    {"ФИО", "name", &Row::name},
    {"Предмет", "subject", &Row::subject},
    {"Комментарий", "comment", &Row::comment},
    {"Этап", "stage", &Row::stage},
    {"Этап словами", "stage_name", &Row::stage_name},
    {"Заданий", "tasks", &Row::tasks, JsonKind::kNumber},
    {"Верных", "correct", &Row::correct, JsonKind::kNumber},
    {"Балл", "score", &Row::score, JsonKind::kNumber},
    {"Минут", "minutes", &Row::minutes, JsonKind::kNumber},
    {"Доп. время, мин", "extra_minutes", &Row::extra_minutes, JsonKind::kNumber},
    {"Начало", "started", &Row::started},
    {"Конец", "finished", &Row::finished},
    {"Прочитан", nullptr, &Row::read},
    {"Причина", "reason", &Row::reason},
};

// Added after the others, so that a script's columns stay where they were.
const Column kRescoreColumns[] = {
    {"Верных до пересчёта", "correct_before", &Row::correct_before, JsonKind::kNumber},
    {"Балл до пересчёта", "score_before", &Row::score_before, JsonKind::kNumber},
    {"Изменились позиции", "changed_positions", &Row::changed_positions},
    {"Адаптивное", "adaptive_note", &Row::adaptive_note},
    {"Пересчитано по банку", "rescored_by", &Row::rescored_by},
};

std::vector<const Column*> ColumnsOf(bool rescored) {
  std::vector<const Column*> columns;
  for (const Column& column : kColumns) columns.push_back(&column);
  if (rescored)
    for (const Column& column : kRescoreColumns) columns.push_back(&column);
  return columns;
}

// A corrected bank for the table: its path, its name for the rows, the
// bank itself.
struct Rescoring {
  std::string name;
  TBank bank;
};

std::string Text(TManual& store, const std::string& section, const std::string& key) {
  return Utf8FromCp1251(store.ReadString(section, key, ""));
}

// Station and participant numbers as the file names and the windows show
// them, 005 rather than 5, in readable and damaged rows alike.
std::string StationNumber(const std::string& number) {
  const bool digits = !number.empty() && number.size() < 3 &&
                      number.find_first_not_of("0123456789") == std::string::npos;
  return digits ? ThreeDigits(std::stoi(number)) : number;
}

// The totals the result window shows: the newest clip that has been scored.
void FillTotals(TManual& store, Row& row) {
  std::int32_t clip = store.ReadInteger("Info", "Clip", 0);
  if (clip > 0 && store.ReadString(ClipSection(clip), "Ball", "").empty()) --clip;
  row.tasks = std::to_string(clip);
  row.correct = std::to_string(clip > 0 ? store.ReadInteger(ClipSection(clip), "Mark", 0) : 0);
  row.score = std::to_string(clip > 0 ? store.ReadInteger(ClipSection(clip), "Ball", 0) : 0);
  row.minutes = std::to_string(store.ReadInteger("Info", "Time", 0) / kMinuteMs);
  // Exact: the extra time of a share of the limit need not be whole minutes.
  row.extra_minutes = FormatNumber(DurationAsMinutes(RecordedExtraMs(store)), 2);
}

// Why the file gives no session, or nothing when `store` holds it. One
// file, whatever it holds, never stops the table.
std::optional<std::string> ReadStore(const std::filesystem::path& path, TManual& store) {
  try {
    ReadProtocolFile(path.string(), store);
    return std::nullopt;
  } catch (const Failure& failure) {
    return ReasonOf(failure);  // the path is in the first column already
  } catch (const std::bad_alloc&) {
    return "не хватает памяти, чтобы прочитать файл";
  }
}

// The recorded figures move to their own columns and the re-scored ones take
// their place; a session of another bank keeps its figures and says why.
void Rescore(const TManual& store, const Rescoring& rescoring, Row& row) {
  try {
    const RescoredSession session = RescoreSession(store, rescoring.bank);
    row.correct_before = row.correct;
    row.score_before = row.score;
    row.correct = std::to_string(session.after.correct);
    row.score = std::to_string(session.after.score);
    row.changed_positions = ChangedList(session);
    row.adaptive_note = AdaptiveNote(session);
    row.rescored_by = rescoring.name;
  } catch (const Failure& failure) {
    row.reason = std::string("не пересчитан: ") + failure.what();
  }
}

Row ReadRow(const std::filesystem::path& path, const Rescoring* rescoring) {
  Row row;
  row.file = path.filename().string();
  // Until the file is read, the numbers come from its name NNN-NNN.p.
  const std::string stem = path.stem().string();
  if (const auto dash = stem.find('-'); dash != std::string::npos) {
    row.station = stem.substr(0, dash);
    row.participant = stem.substr(dash + 1);
  }
  TManual store;
  if (const auto problem = ReadStore(path, store)) {
    row.read = "нет";
    row.reason = *problem;
    return row;
  }
  row.readable = true;
  row.read = "да";
  row.station = StationNumber(Text(store, "Info", "Host"));
  row.participant = StationNumber(Text(store, "Info", "User"));
  row.name = Text(store, "Formular", "Fio");
  row.subject = Text(store, "Bank", "Subject");
  row.comment = Text(store, "Bank", "Comment");
  row.stage = Text(store, "Info", "Step");
  row.stage_name = StageWord(store);
  row.started = Text(store, "Step00", "Launch");
  row.finished = Text(store, "Step00", "Finish");
  FillTotals(store, row);
  if (rescoring) Rescore(store, *rescoring, row);
  return row;
}

void ShowProgress(std::size_t done, std::size_t total) {
  constexpr std::size_t kWidth = 30;
  const std::size_t filled = done * kWidth / total;
  std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, ' ').c_str(), done, total);
  if (done == total) std::fputs("\n", stderr);
}

std::string Csv(const std::vector<Row>& rows, const std::vector<const Column*>& columns) {
  std::vector<std::string> titles;
  for (const Column* column : columns) titles.push_back(column->title);
  std::vector<std::vector<std::string>> lines;
  for (const Row& row : rows) {
    std::vector<std::string>& line = lines.emplace_back();
    for (const Column* column : columns) line.push_back(row.*column->field);
  }
  return CsvTable(titles, lines);
}

// A number column of an unreadable file has no value: null.
std::string JsonValue(const Column& column, const Row& row) {
  const std::string& text = row.*column.field;
  if (column.kind == JsonKind::kText) return JsonString(text);
  return text.empty() ? "null" : text;
}

std::string Json(const std::vector<Row>& rows, const std::vector<const Column*>& columns) {
  std::string out = "[";
  for (const Row& row : rows) {
    out += &row == rows.data() ? "\n {" : ",\n {";
    out += "\"readable\": " + std::string(row.readable ? "true" : "false");
    for (const Column* column : columns)
      if (column->key) out += ", " + JsonString(column->key) + ": " + JsonValue(*column, row);
    out += "}";
  }
  return out + (rows.empty() ? "]\n" : "\n]\n");
}

// A bank that fits none of the sessions is the wrong file, not a table of
// sessions left as they were.
void CheckSomeRescored(const std::vector<Row>& rows, const std::string& bank_path) {
  const Row* first_refused = nullptr;
  for (const Row& row : rows) {
    if (!row.rescored_by.empty()) return;
    if (row.readable && !first_refused) first_refused = &row;
  }
  if (first_refused)
    throw Failure("Банк не подходит ни к одному сеансу папки; " + first_refused->file + " " +
                  first_refused->reason + "\n" + bank_path);
}

std::unique_ptr<Rescoring> OpenRescoring(const Args& args) {
  const auto path = args.Value("rescore-bank");
  if (!path) {
    if (args.Value("password")) throw UsageError("--password нужен только вместе с --rescore-bank");
    return nullptr;
  }
  auto rescoring = std::make_unique<Rescoring>();
  rescoring->name = std::filesystem::path(*path).filename().string();
  OpenBank(rescoring->bank, *path, args.Required("password"));
  return rescoring;
}

}  // namespace

int RunResults(const Arguments& argv) {
  const Args args(argv, {.valued = {"csv", "rescore-bank", "password"},
                         .switches = {"json"},
                         .min_positional = 1,
                         .max_positional = 1});
  if (args.Has("json") && args.Value("csv")) throw UsageError("--csv и --json вместе не бывают");
  const std::unique_ptr<Rescoring> rescoring = OpenRescoring(args);
  const auto files = ProtocolFiles(args.Positional()[0]);
  const bool progress = files.size() > 20 && isatty(STDERR_FILENO);
  std::vector<Row> rows;
  for (const auto& file : files) {
    rows.push_back(ReadRow(file, rescoring.get()));
    if (progress) ShowProgress(rows.size(), files.size());
  }
  if (rescoring) {
    CheckSomeRescored(rows, *args.Value("rescore-bank"));
    // Said apart from the table, which keeps its columns for scripts.
    std::fprintf(stderr, "Верных и балл пересчитаны по банку %s.\n", rescoring->name.c_str());
  }
  const std::vector<const Column*> columns = ColumnsOf(rescoring != nullptr);
  if (args.Has("json")) {
    std::fputs(Json(rows, columns).c_str(), stdout);
  } else if (const auto target = args.Value("csv")) {
    WriteOutputFile(*target, Csv(rows, columns));
    std::printf("Сеансов: %zu, записано в %s\n", rows.size(), target->c_str());
  } else {
    std::fputs(Csv(rows, columns).c_str(), stdout);
  }
  return 0;
}

}  // namespace kvizor::tool

// results: one row per protocol file of a folder, for the organiser.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/cli.h"
#include "common/commands.h"
#include "common/protocol_file.h"
#include "organisers/session_stage.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/format_text.h"
#include "shell/master.h"
#include "storage/extra_time.h"
#include "storage/manual.h"

namespace kvizor::tool {

namespace {

struct Row {
  std::string file, read, reason, station, participant, name, subject, comment, stage, stage_name,
      tasks, correct, score, minutes, extra_minutes, started, finished;  // UTF-8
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

Row ReadRow(const std::filesystem::path& path) {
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
  return row;
}

void ShowProgress(std::size_t done, std::size_t total) {
  constexpr std::size_t kWidth = 30;
  const std::size_t filled = done * kWidth / total;
  std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, ' ').c_str(), done, total);
  if (done == total) std::fputs("\n", stderr);
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Spreadsheet programs take a CSV for UTF-8 only when it starts with the
// byte order mark; without it the Cyrillic comes out garbled.
std::string Csv(const std::vector<Row>& rows) {
  std::string out = "\xEF\xBB\xBF";
  for (const Column& column : kColumns)
    out += std::string(&column == kColumns ? "" : ",") + CsvField(column.title);
  out += "\r\n";
  for (const Row& row : rows) {
    for (const Column& column : kColumns)
      out += (&column == kColumns ? "" : ",") + CsvField(row.*column.field);
    out += "\r\n";
  }
  return out;
}

// A number column of an unreadable file has no value: null.
std::string JsonValue(const Column& column, const Row& row) {
  const std::string& text = row.*column.field;
  if (column.kind == JsonKind::kText) return JsonString(text);
  return text.empty() ? "null" : text;
}

std::string Json(const std::vector<Row>& rows) {
  std::string out = "[";
  for (const Row& row : rows) {
    out += &row == rows.data() ? "\n {" : ",\n {";
    out += "\"readable\": " + std::string(row.readable ? "true" : "false");
    for (const Column& column : kColumns)
      if (column.key) out += ", " + JsonString(column.key) + ": " + JsonValue(column, row);
    out += "}";
  }
  return out + (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace

int RunResults(const Arguments& argv) {
  const Args args(
      argv, {.valued = {"csv"}, .switches = {"json"}, .min_positional = 1, .max_positional = 1});
  if (args.Has("json") && args.Value("csv")) throw UsageError("--csv и --json вместе не бывают");
  const auto files = ProtocolFiles(args.Positional()[0]);
  const bool progress = files.size() > 20 && isatty(STDERR_FILENO);
  std::vector<Row> rows;
  for (const auto& file : files) {
    rows.push_back(ReadRow(file));
    if (progress) ShowProgress(rows.size(), files.size());
  }
  if (args.Has("json")) {
    std::fputs(Json(rows).c_str(), stdout);
  } else if (const auto target = args.Value("csv")) {
    std::ofstream out(*target, std::ios::binary | std::ios::trunc);
    const std::string csv = Csv(rows);
    if (!out.write(csv.data(), static_cast<std::streamsize>(csv.size())) || !out.flush())
      throw Failure("Не могу записать файл\n" + *target);
    std::printf("Сеансов: %zu, записано в %s\n", rows.size(), target->c_str());
  } else {
    std::fputs(Csv(rows).c_str(), stdout);
  }
  return 0;
}

}  // namespace kvizor::tool

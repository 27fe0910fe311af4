/*
 * Writes the item analysis as JSON text put together from strings. ReportJson goes through the
 * banks, Bank through the tasks and Task through variants and responses, each returning a finished
 * value for its caller to set in place. Names and responses go through JsonString, while numbers
 * stand bare. Line breaks and indents between values serve only the reader.
 */
#include "authors/report_json.h"

#include "common/cli.h"

namespace kvizor::tool {

namespace {

// A figure that could not be computed is null, so that a program reading the report does not take
// it for zero.
std::string Number(std::optional<double> value) {
  return value ? FormatNumber(*value, 6) : "null";
}

// Only the key is quoted here; the second argument must already be a JSON value, so strings have
// to go through JsonString first.
std::string Field(const char* key, const std::string& json) {
  return JsonString(key) + ": " + json;
}

// Responses become the keys of an object, with "" for no answer, so each should occur once in the
// list. A size above 1 means something already follows the opening brace and a comma is due.
std::string Responses(const std::vector<ResponseCount>& counts) {
  std::string out = "{";
  for (const ResponseCount& count : counts)
    out += (out.size() > 1 ? ", " : "") + JsonString(count.response) + ": " +
           std::to_string(count.count);
  return out + "}";
}

std::string Variants(const std::vector<VariantStats>& variants) {
  std::string out = "[";
  for (const VariantStats& v : variants)
    out += (out.size() > 1 ? ", {" : "{") + Field("variant", std::to_string(v.variant)) + ", " +
           Field("presented", std::to_string(v.presented)) + ", " +
           Field("facility", Number(v.facility)) + "}";
  return out + "]";
}

std::string Task(const TaskStats& t) {
  return "{" + Field("task", std::to_string(t.task)) + ", " +
         Field("presented", std::to_string(t.presented)) + ", " +
         Field("facility", Number(t.facility)) + ", " + Field("sd", Number(t.sd)) + ", " +
         Field("discrimination", Number(t.discrimination)) + ", " +
         Field("mean_time_s", Number(t.mean_time_s)) + ",\n     " +
         Field("variants", Variants(t.variants)) + ",\n     " +
         Field("responses", Responses(t.responses)) + "}";
}

std::string Bank(const BankStats& b) {
  std::string histogram = "[";
  for (const int count : b.histogram)
    histogram += (histogram.size() > 1 ? ", " : "") + std::to_string(count);
  std::string tasks;
  for (const TaskStats& task : b.tasks)
    tasks += (tasks.empty() ? "\n    " : ",\n    ") + Task(task);
  return "{" + Field("subject", JsonString(b.subject)) + ", " +
         Field("comment", JsonString(b.comment)) + ", " +
         Field("sessions", std::to_string(b.sessions)) + ", " +
         Field("extra_time_sessions", std::to_string(b.extra_time_sessions)) + ",\n   " +
         Field("score", "{" + Field("mean", Number(b.score_mean)) + ", " +
                            Field("median", Number(b.score_median)) + ", " +
                            Field("sd", Number(b.score_sd)) + "}") +
         ",\n   " + Field("histogram", histogram + "]") + ", " + Field("alpha", Number(b.alpha)) +
         ", " + Field("sem_correct_answers", Number(b.sem)) + ",\n   " +
         Field("tasks", "[" + tasks + "]") + "}";
}

}  // namespace

std::string ReportJson(const std::vector<BankStats>& banks,
                       const std::vector<SkippedFile>& skipped) {
  std::string out = "{\"banks\": [";
  // An address equal to data() marks the first bank, which takes no comma before it. This works
  // only while the loop variable is a reference; a copy would have another address.
  for (const BankStats& bank : banks)
    out += (&bank == banks.data() ? "\n  " : ",\n  ") + Bank(bank);
  out += "],\n \"skipped\": [";
  for (const SkippedFile& file : skipped)
    out += (&file == skipped.data() ? "" : ", ") + std::string("{") +
           Field("file", JsonString(file.file)) + ", " + Field("reason", JsonString(file.reason)) +
           "}";
  return out + "]}\n";
}

}  // namespace kvizor::tool

// bank-info: a bank opened as the station opens it, with every picture and
// the trailer checked.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/cli.h"
#include "common/commands.h"
#include "common/load_problem.h"
#include "common/station_picture.h"
#include "common/store_text.h"
#include "platform/cp1251.h"
#include "storage/bank.h"
#include "storage/digest.h"
#include "storage/manual.h"
#include "storage/packer.h"

namespace kvizor::tool {

namespace {

// "" when the station shows the compressed picture, else why it would not.
std::string PictureProblem(const std::string& packed) {
  return ViewPackedAsStation(packed).problem;
}

// One picture of the bank and what is wrong with it ("" when nothing).
struct PictureState {
  std::string section;  // "Test" for the instruction, else Ques_NNN_NNN
  std::string problem;
};

// Every picture in file order: the instruction (when there is one), then
// each variant's.
std::vector<PictureState> CheckPictures(TBank& bank, const std::string& path) {
  std::vector<PictureState> states;
  // The instruction gets an entry only when it is not empty. PrintTasks tests the same condition
  // before it takes a state, and the two must stay in agreement.
  if (!bank.Director.empty()) states.push_back({"Test", PictureProblem(bank.Director)});
  for (std::size_t t = 0; t < bank.Tasks.size(); ++t) {
    for (std::size_t v = 0; v < bank.Tasks[t]->Variants.size(); ++v) {
      TQues& ques = *bank.Tasks[t]->Variants[v];
      // A picture that cannot be loaded becomes a problem text like any other, so the remaining
      // variants are still checked and listed.
      states.push_back({VariantSection(static_cast<int>(t + 1), static_cast<int>(v + 1)),
                        bank.LoadQues(path, ques) ? PictureProblem(ques.Picture.bytes)
                                                  : "не читается из файла"});
      // Drops the bytes once they are judged, so that the variants' pictures do not pile up in
      // memory while a large bank is walked. This is why the bank is passed as non-const.
      ques.Picture = {};
    }
  }
  return states;
}

int CountFailures(const std::vector<PictureState>& states) {
  int failures = 0;
  for (const PictureState& state : states) failures += !state.problem.empty();
  return failures;
}

std::string StateText(const PictureState& state) {
  return state.problem.empty() ? "в порядке" : state.problem;
}

// The bank's texts are held in CP1251 and converted for output. The converted strings are
// temporaries that live until printf returns, so passing their c_str() is valid.
void PrintBank(const TBank& bank) {
  std::printf("[Bank] Subject=%d Counter=%d Comment=%s\n", bank.Subject, bank.Counter,
              Utf8FromCp1251(bank.Comment).c_str());
  std::printf(
      "[Test] PassWord=%s Formular=%d Question=%d Director=%zu Exchange=%d Progress=%d MaxiTime=%d "
      "MiniTask=%d StdError=%d RawScore=%d FinScore=%d\n",
      Utf8FromCp1251(bank.PassWord).c_str(), bank.Formular, bank.Question, bank.Director.size(),
      bank.Exchange, bank.Progress, bank.MaxiTime, bank.MiniTask, bank.StdError, bank.RawScore,
      bank.FinScore);
}

// Every task and variant with its picture's state.
void PrintTasks(const TBank& bank, const std::vector<PictureState>& states) {
  // The iterator moves in step with the loops and relies on the order set by CheckPictures. With
  // an instruction and two tasks of 2 and 1 variants there are four states, and the last belongs
  // to task 2, variant 1. Changing the walk in one function alone would pair states with the wrong
  // pictures or run past the end.
  auto state = states.begin();
  std::printf("Инструкция: %zu байт\n", bank.Director.size());
  if (!bank.Director.empty()) std::printf("    рисунок: %s\n", StateText(*state++).c_str());
  for (std::size_t t = 0; t < bank.Tasks.size(); ++t) {
    const TTask& task = *bank.Tasks[t];
    std::printf("Задание %zu: Choice=%d Weight=%d Number=%d\n", t + 1, task.Choice, task.Weight,
                task.Number);
    for (std::size_t v = 0; v < task.Variants.size(); ++v) {
      const TQues& ques = *task.Variants[v];
      std::printf("  Вариант %zu: SortID=%d TypeID=%d Answer=%s Param0=%d Offset=%d Length=%d\n",
                  v + 1, ques.SortID, ques.TypeID, Utf8FromCp1251(ques.Answer).c_str(), ques.Param0,
                  ques.Offset, ques.Length);
      std::printf("    рисунок: %s\n", StateText(*state++).c_str());
    }
  }
}

std::string PicturesAsJson(const std::vector<PictureState>& states) {
  std::string out = "[";
  for (const PictureState& state : states) {
    // The first element is recognised by its address, so the comma goes before each later one and
    // none trails; an empty list gives "[]".
    out += &state == states.data() ? "\n  {" : ",\n  {";
    out += "\"section\": " + JsonString(state.section) +
           ", \"ok\": " + (state.problem.empty() ? "true" : "false") +
           ", \"state\": " + JsonString(StateText(state)) + "}";
  }
  return out + "]";
}

}  // namespace

// The report is printed in full before any failure is thrown, so a damaged bank that still opens
// can be examined as well as refused.
int RunBankInfo(const Arguments& argv) {
  const Args args(
      argv,
      {.valued = {"password"}, .switches = {"json"}, .min_positional = 1, .max_positional = 1});
  const std::string& path = args.Positional()[0];
  const std::string password = args.Required("password");
  TBank bank;
  OpenBank(bank, path, password);
  const std::vector<PictureState> pictures = CheckPictures(bank, path);
  // Kept in a variable because the result is needed twice: in the report and for the final
  // refusal.
  const bool trailer = CheckTrailer(path);
  if (args.Has("json")) {
    // The header is read again as a plain store, so the JSON shows its sections and keys as
    // stored, not the fields that TBank took from them.
    TManual header;
    ReadBankHeader(path, password, header);
    std::printf("{\"header\": %s,\n \"pictures\": %s,\n \"trailer\": %s}\n",
                StoreAsJson(header).c_str(), PicturesAsJson(pictures).c_str(),
                trailer ? "true" : "false");
  } else {
    PrintBank(bank);
    PrintTasks(bank, pictures);
    std::printf("Контрольная сумма: %s\n", trailer ? "верна" : "НЕ СОВПАДАЕТ");
  }
  // Pictures are judged before the trailer. When both are bad, the exception names only the
  // pictures, though the report above has shown both.
  if (const int failures = CountFailures(pictures); failures > 0)
    throw Failure("Станция не покажет рисунков: " + std::to_string(failures) + ".");
  if (!trailer) throw Failure("Контрольная сумма банка не совпадает.");
  return 0;
}

}  // namespace kvizor::tool

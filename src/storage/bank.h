#pragma once
// The test bank reader: header (masked with the test password over a zlib
// block), instruction picture and per-variant pictures read on demand.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/byte_source.h"
#include "storage/load_result.h"
#include "storage/memory_stream.h"

namespace kvizor {

class TManual;

// One variant of a task. `Picture` holds the compressed picture only between
// LoadQues and the decoding of it.
struct TQues {
  TMemoryStream Picture;
  std::int32_t SortID = 0;
  std::int32_t TypeID = 0;
  std::string Answer;
  std::int32_t Param0 = 0, Param1 = 0, Param2 = 0, Param3 = 0;
  std::string Census;
  std::int32_t Offset = 0;
  std::int32_t Length = 0;
};

// How a task's variant is chosen: its Choice.
inline constexpr std::int32_t kChoicePseudoRandom = 0;
inline constexpr std::int32_t kChoiceSameAsPrevious = 1;  // else pseudo-random
inline constexpr std::int32_t kChoiceAdaptive = 2;        // by the examinee's successes

// Most tasks a bank may have for the station to serve it: the generator of
// the task order has 1024 states.
inline constexpr std::int32_t kMaxBankTasks = 1024;

class TTask {
 public:
  std::int32_t Choice = 0;
  std::int32_t Weight = 0;
  std::int32_t Number = 0;
  std::vector<std::unique_ptr<TQues>> Variants;  // variant j at index j - 1

  void Clear();
};

class TBank {
 public:
  std::int32_t Subject = 0;
  std::string Comment;
  std::int32_t Counter = 0;
  std::string PassWord;
  std::int32_t Formular = 0, Question = 0;
  std::string Director;  // the compressed instruction picture, D bytes
  std::int32_t Exchange = 0, Progress = 0, MaxiTime = 0, MiniTask = 0;
  std::int32_t StdError = 0, RawScore = 0, FinScore = 0;
  std::vector<std::unique_ptr<TTask>> Tasks;  // task i at index i - 1

  void Clear();
  // Why the file cannot be read as a bank, or kLoaded; a wrong password still
  // gives kLoaded with an empty header (Subject 0). Throws KvizorError with
  // "List count out of bounds (%d)" for a negative or absurd count, and for a
  // negative Director length.
  LoadResult Read(const std::string& path, const std::string& password);
  // The same on the bank's bytes, wherever they lie.
  LoadResult Read(ByteSource& source, const std::string& password);
  // Read for callers that need only success.
  bool Load(const std::string& path, const std::string& password);
  // Reads the variant's compressed picture into variant.Picture; false when
  // it lies outside the file or is larger than any picture can be.
  // Throws KvizorError for a negative Length.
  bool LoadQues(const std::string& path, TQues& variant);
  bool LoadQues(ByteSource& source, TQues& variant);

 private:
  // Fills the fields and the task lists from the header store; the
  // instruction picture's length is kept for the read that follows.
  void ReadRules(TManual& header, std::int32_t header_bytes);

  std::int32_t director_size_ = 0;
};

// The header's section of task `task` ("Task_001") and of its variant
// `variant` ("Ques_001_002").
std::string TaskSection(int task);
std::string VariantSection(int task, int variant);

// The header store of the bank at `path` exactly as the file holds it;
// empty for a wrong password.
LoadResult ReadBankHeader(const std::string& path, const std::string& password, TManual& header);

// Largest header block a bank may carry.
inline constexpr std::int32_t kMaxBankHeader = 1048576;

}  // namespace kvizor

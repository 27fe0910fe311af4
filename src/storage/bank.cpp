#include "storage/bank.h"

#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/format_text.h"
#include "storage/manual.h"
#include "storage/masker.h"
#include "storage/packer.h"
#include "storage/read_only_file.h"

namespace kvizor {
namespace {

constexpr std::int64_t kLengthField = 4;

bool ReadHeaderLength(ByteSource& source, std::int32_t& length) {
  unsigned char bytes[kLengthField];
  if (!source.ReadAt(0, bytes, sizeof bytes)) return false;
  length = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
  return true;
}

// These messages stand exactly as given, without the closing full stop
// that RaiseError adds.
[[noreturn]] void RaiseCountOutOfBounds(std::int32_t count) {
  throw KvizorError("List count out of bounds (" + std::to_string(count) + ")");
}

// Bound on `Counter` and the tasks' `Number`: all of them together may not
// exceed L, the stored header's byte length (at most 1,048,576). Every task
// and variant a real bank holds has a section of its own in the header, and
// even compressed a section costs more than one stored byte, so only forged
// counts are refused, before any list is sized; the lists stay under 1 Mi
// entries in all.
class CountBudget {
 public:
  explicit CountBudget(std::int32_t header_bytes) : left_(header_bytes) {}
  void Take(std::int32_t count) {
    if (count < 0 || count > left_) RaiseCountOutOfBounds(count);
    left_ -= count;
  }

 private:
  std::int32_t left_;
};

[[noreturn]] void RaiseBadPictureLength(std::int32_t length) {
  throw KvizorError("Недопустимая длина рисунка ("_cp + std::to_string(length) + ")");
}

// The header store: the block unmasked with the password and decompressed;
// empty when it does not decompress (a wrong password among others). False
// when the mask table cannot be made.
bool ReadHeader(std::string& block, const std::string& password, TManual& header) {
  if (!MaskBlock(block.data(), static_cast<std::int64_t>(block.size()), password, 0)) return false;
  TMemoryStream plain;
  if (!DecompressBlock(block.data(), block.size(), plain, kMaxHeaderBytes)) return true;
  plain.Rewind();
  header.LoadFromStream(plain);
  return true;
}

// Reads the header block of a bank into `header`; `length` receives the
// block's stored length.
LoadResult ReadHeaderOf(ByteSource& source, const std::string& password, TManual& header,
                        std::int32_t& length) {
  if (!ReadHeaderLength(source, length) || length < 0 || length > kMaxBankHeader)
    return LoadResult::kDamaged;
  std::string block(static_cast<std::size_t>(length), '\0');
  if (!source.ReadAt(kLengthField, block.data(), block.size())) return LoadResult::kDamaged;
  return ReadHeader(block, password, header) ? LoadResult::kLoaded : LoadResult::kNoMaskTable;
}

void ReadVariant(TManual& header, const std::string& section, TQues& variant) {
  variant.SortID = header.ReadInteger(section, "SortID", 0);
  variant.TypeID = header.ReadInteger(section, "TypeID", 0);
  variant.Answer = header.ReadString(section, "Answer", "");
  variant.Param0 = header.ReadInteger(section, "Param0", 0);
  variant.Param1 = header.ReadInteger(section, "Param1", 0);
  variant.Param2 = header.ReadInteger(section, "Param2", 0);
  variant.Param3 = header.ReadInteger(section, "Param3", 0);
  variant.Census = header.ReadString(section, "Census", "");
  variant.Offset = header.ReadInteger(section, "Offset", 0);
  variant.Length = header.ReadInteger(section, "Length", 0);
}

void ReadTask(TManual& header, int number, CountBudget& budget, TTask& task) {
  const std::string section = TaskSection(number);
  task.Choice = header.ReadInteger(section, "Choice", 0);
  task.Weight = header.ReadInteger(section, "Weight", 0);
  task.Number = header.ReadInteger(section, "Number", 0);
  budget.Take(task.Number);
  task.Variants.reserve(static_cast<std::size_t>(task.Number));
  for (int j = 1; j <= task.Number; ++j) {
    task.Variants.push_back(std::make_unique<TQues>());
    ReadVariant(header, VariantSection(number, j), *task.Variants.back());
  }
}

}  // namespace

std::string TaskSection(int task) {
  return FormatText("Task_%.3d", task);
}

std::string VariantSection(int task, int variant) {
  return FormatText("Ques_%.3d_%.3d", task, variant);
}

void TTask::Clear() {
  Choice = 0;
  Weight = 0;
  Number = 0;
  Variants.clear();
}

void TBank::Clear() {
  Subject = Counter = Formular = Question = 0;
  Exchange = Progress = MaxiTime = MiniTask = StdError = RawScore = FinScore = 0;
  Comment.clear();
  PassWord.clear();
  Director.clear();
  Director.shrink_to_fit();
  for (auto& task : Tasks) task->Clear();
  Tasks.clear();
}

void TBank::ReadRules(TManual& header, std::int32_t header_bytes) {
  Subject = header.ReadInteger("Bank", "Subject", 0);
  Comment = header.ReadString("Bank", "Comment", "");
  Counter = header.ReadInteger("Bank", "Counter", 0);
  CountBudget budget(header_bytes);
  budget.Take(Counter);
  PassWord = header.ReadString("Test", "PassWord", "");
  Formular = header.ReadInteger("Test", "Formular", 0);
  Question = header.ReadInteger("Test", "Question", 0);
  const std::int32_t director = header.ReadInteger("Test", "Director", 0);
  if (director < 0) RaiseBadPictureLength(director);
  Exchange = header.ReadInteger("Test", "Exchange", 0);
  Progress = header.ReadInteger("Test", "Progress", 0);
  MaxiTime = header.ReadInteger("Test", "MaxiTime", 0);
  MiniTask = header.ReadInteger("Test", "MiniTask", 0);
  StdError = header.ReadInteger("Test", "StdError", 0);
  RawScore = header.ReadInteger("Test", "RawScore", 0);
  FinScore = header.ReadInteger("Test", "FinScore", 0);
  Tasks.reserve(static_cast<std::size_t>(Counter));
  for (int i = 1; i <= Counter; ++i) {
    Tasks.push_back(std::make_unique<TTask>());
    ReadTask(header, i, budget, *Tasks.back());
  }
  director_size_ = director;
}

LoadResult TBank::Read(const std::string& path, const std::string& password) {
  ReadOnlyFile file(path);
  if (!file.IsOpen()) {
    Clear();
    return file.OpenResult();
  }
  return Read(file, password);
}

LoadResult TBank::Read(ByteSource& source, const std::string& password) {
  Clear();
  TManual header;
  std::int32_t length = 0;
  if (const LoadResult result = ReadHeaderOf(source, password, header, length);
      result != LoadResult::kLoaded)
    return result;
  ReadRules(header, length);
  if (static_cast<std::uint64_t>(director_size_) > kMaxPictureBytes) return LoadResult::kTooLarge;
  // A picture longer than the rest of the file cannot be read in full;
  // refusing it first keeps a forged length from sizing a huge buffer.
  const std::int64_t rest = source.Size() - kLengthField - length;
  if (director_size_ > rest) return LoadResult::kDamaged;
  Director.resize(static_cast<std::size_t>(director_size_));
  return source.ReadAt(kLengthField + length, Director.data(), Director.size())
             ? LoadResult::kLoaded
             : LoadResult::kUnreadable;
}

LoadResult ReadBankHeader(const std::string& path, const std::string& password, TManual& header) {
  ReadOnlyFile file(path);
  if (!file.IsOpen()) return file.OpenResult();
  std::int32_t length = 0;
  return ReadHeaderOf(file, password, header, length);
}

bool TBank::Load(const std::string& path, const std::string& password) {
  return Read(path, password) == LoadResult::kLoaded;
}

bool TBank::LoadQues(const std::string& path, TQues& variant) {
  ReadOnlyFile file(path);
  return LoadQues(file, variant);
}

bool TBank::LoadQues(ByteSource& source, TQues& variant) {
  variant.Picture = TMemoryStream{};
  if (variant.Length < 0) RaiseBadPictureLength(variant.Length);
  std::int32_t length = 0;
  if (!ReadHeaderLength(source, length)) return false;
  const std::int64_t position = kLengthField + std::int64_t{length} + variant.Offset;
  if (static_cast<std::uint64_t>(variant.Length) > kMaxPictureBytes ||
      position + variant.Length > source.Size())
    return false;
  variant.Picture.bytes.resize(static_cast<std::size_t>(variant.Length));
  return source.ReadAt(position, variant.Picture.bytes.data(), variant.Picture.bytes.size());
}

}  // namespace kvizor

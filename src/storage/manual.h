#pragma once
// The section store: a two-level store of CP1251 texts addressed by section
// and key, kept in case-insensitive order, with one byte form (section name,
// 0x01, then each Key=Value line followed by 0x02).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/memory_stream.h"

namespace kvizor {

// An ordered list of lines, each of which may own one attached key list.
class TFinder {
 public:
  TFinder() = default;
  virtual ~TFinder() = default;
  TFinder(const TFinder&) = delete;
  TFinder& operator=(const TFinder&) = delete;

  // True and the index of the equal line, or false and the insertion index.
  // Only the part up to and including the first '=' of `text` takes part.
  bool Search(const std::string& text, int& index) const;

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int index) const { return lines_[index].text; }
  void SetLine(int index, std::string text) { lines_[index].text = std::move(text); }
  void Insert(int index, std::string text, std::unique_ptr<TFinder> object = nullptr);
  // Room for `count` lines in all, so that appending them moves none.
  void Reserve(int count) { lines_.reserve(static_cast<std::size_t>(count)); }
  TFinder* Object(int index) const { return lines_[index].object.get(); }
  // Replaces the attached object and hands back the previous one.
  std::unique_ptr<TFinder> SetObject(int index, std::unique_ptr<TFinder> object);
  virtual void Clear() { lines_.clear(); }

 private:
  struct Entry {
    std::string text;
    std::unique_ptr<TFinder> object;
  };
  std::vector<Entry> lines_;
};

// Case-insensitive comparison of the key order (Latin and CP1251 Cyrillic,
// Ё/ё included): negative, zero or positive.
int CompareKeys(std::string_view a, std::string_view b);

class TManual : public TFinder {
 public:
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
  std::int32_t ReadInteger(const std::string& section, const std::string& key,
                           std::int32_t fallback) const;
  void Clear() override;

  void SaveToStream(TMemoryStream& stream) const;
  void LoadFromStream(TMemoryStream& stream);

  int SectionCount() const { return Count(); }
  const std::string& SectionName(int index) const { return Line(index); }
  TFinder* KeyList(int index) const { return Object(index); }
  // Hands section `index` a new key list and returns the one it had.
  std::unique_ptr<TFinder> SetKeyList(int index, std::unique_ptr<TFinder> keys) {
    return SetObject(index, std::move(keys));
  }

 private:
  // Index of the section for a write, created when absent.
  int SectionForWrite(const std::string& section);
  // Index of the section for a read, or -1 when there is none.
  int SectionForRead(const std::string& section) const;
  // The key list of a section, created (empty) when the line has none.
  TFinder& KeysOf(int index);

  int write_cache_ = 0;
  // A lookup aid only: reads stay const.
  mutable int read_cache_ = 0;
};

// Parses a stored integer: blanks, then [+|-]decimal or $/x/X/0x/0X and up to
// eight hex digits (a 32-bit pattern); anything else gives `fallback`.
std::int32_t ParseStoredInteger(const std::string& text, std::int32_t fallback);

}  // namespace kvizor

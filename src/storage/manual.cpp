#include "storage/manual.h"

#include <algorithm>
#include <string_view>

namespace kvizor {
namespace {

constexpr char kSectionEnd = '\x01';
constexpr char kLineEnd = '\x02';

// Key lines are matched by their key and the '=': only that much of the
// searched text, and as much of each line, takes part.
std::string_view SearchPart(std::string_view text, std::size_t length) {
  return text.substr(0, length);
}

// Puts a key line in its place: replaces the line with the same key or
// inserts it in order.
void PutLine(TFinder& keys, std::string line) {
  int index = 0;
  if (keys.Search(line, index)) {
    keys.SetLine(index, std::move(line));
  } else {
    keys.Insert(index, std::move(line));
  }
}

// Finds or creates the section called `name` and returns its index.
int FindOrAddSection(TFinder& sections, const std::string& name) {
  int index = 0;
  if (!sections.Search(name, index)) sections.Insert(index, name, std::make_unique<TFinder>());
  return index;
}

// The part of a line that Search compares: up to and including the first
// '=', or all of it.
std::string_view KeyPart(std::string_view text) {
  const std::size_t eq = text.find('=');
  return SearchPart(text, eq == std::string_view::npos ? eq : eq + 1);
}

// An item's key with the item's place in its list.
struct Keyed {
  std::string_view key;
  std::size_t index;
};

// The places of `count` texts in the order of their keys, equal keys in
// order of arrival. Input already in order costs one comparison per text.
template <typename TextOf>
std::vector<Keyed> OrderByKey(std::size_t count, TextOf text_of) {
  std::vector<Keyed> order;
  order.reserve(count);
  for (std::size_t i = 0; i < count; ++i) order.push_back({KeyPart(text_of(i)), i});
  const auto less = [](const Keyed& a, const Keyed& b) { return CompareKeys(a.key, b.key) < 0; };
  if (!std::is_sorted(order.begin(), order.end(), less))
    std::stable_sort(order.begin(), order.end(), less);
  return order;
}

bool SameKey(std::string_view text, std::string_view key) {
  return CompareKeys(KeyPart(text), key) == 0;
}

// Views into the loaded bytes: each line becomes a string once, in its place.
struct ParsedSection {
  std::string_view name;
  std::vector<std::string_view> lines;  // in the order they came
};

// One section per name, in order; a repeated name keeps the first spelling
// and adds its lines after those already there.
std::vector<ParsedSection> MergeSections(std::vector<ParsedSection>& sections) {
  std::vector<ParsedSection> merged;
  merged.reserve(sections.size());
  const auto name_of = [&](std::size_t i) { return sections[i].name; };
  for (const Keyed& place : OrderByKey(sections.size(), name_of)) {
    ParsedSection& section = sections[place.index];
    if (merged.empty() || !SameKey(merged.back().name, place.key)) {
      merged.push_back(std::move(section));
      continue;
    }
    std::vector<std::string_view>& lines = merged.back().lines;
    lines.insert(lines.end(), section.lines.begin(), section.lines.end());
  }
  return merged;
}

// The key lines of one section in order, of equal keys the later.
std::vector<std::string_view> KeepLastOfEachKey(const std::vector<std::string_view>& lines) {
  std::vector<std::string_view> kept;
  kept.reserve(lines.size());
  const auto line_of = [&](std::size_t i) { return lines[i]; };
  for (const Keyed& place : OrderByKey(lines.size(), line_of)) {
    if (!kept.empty() && SameKey(kept.back(), place.key)) {
      kept.back() = lines[place.index];
    } else {
      kept.push_back(lines[place.index]);
    }
  }
  return kept;
}

}  // namespace

bool TFinder::Search(const std::string& text, int& index) const {
  // Without '=' both sides are compared whole.
  const std::size_t eq = text.find('=');
  const std::size_t n = eq == std::string::npos ? std::string::npos : eq + 1;
  const std::string_view wanted = SearchPart(text, n);
  const int count = Count();
  if (count > 0 && CompareKeys(SearchPart(lines_.back().text, n), wanted) < 0) {
    index = count;
    return false;
  }
  bool found = false;
  int lo = 0;
  int hi = count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int order = CompareKeys(SearchPart(lines_[mid].text, n), wanted);
    if (order < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (order == 0) {
        found = true;
        lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

void TFinder::Insert(int index, std::string text, std::unique_ptr<TFinder> object) {
  lines_.insert(lines_.begin() + index, Entry{std::move(text), std::move(object)});
}

std::unique_ptr<TFinder> TFinder::SetObject(int index, std::unique_ptr<TFinder> object) {
  lines_[index].object.swap(object);
  return object;
}

int TManual::SectionForWrite(const std::string& section) {
  if (write_cache_ >= 0 && write_cache_ < Count() &&
      CompareKeys(Line(write_cache_), section) == 0) {
    return write_cache_;
  }
  write_cache_ = FindOrAddSection(*this, section);
  return write_cache_;
}

int TManual::SectionForRead(const std::string& section) const {
  if (read_cache_ >= 0 && read_cache_ < Count() && CompareKeys(Line(read_cache_), section) == 0) {
    return read_cache_;
  }
  int index = 0;
  read_cache_ = Search(section, index) ? index : -1;
  return read_cache_;
}

TFinder& TManual::KeysOf(int index) {
  if (Object(index) == nullptr) SetObject(index, std::make_unique<TFinder>());
  return *Object(index);
}

void TManual::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  std::string line;
  line.reserve(key.size() + 1 + value.size());
  line.append(key).append(1, '=').append(value);
  PutLine(KeysOf(SectionForWrite(section)), std::move(line));
}

std::string TManual::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  const int at = SectionForRead(section);
  if (at < 0 || Object(at) == nullptr) return fallback;
  const TFinder& keys = *Object(at);
  int index = 0;
  if (!keys.Search(key + "=", index)) return fallback;
  const std::string& line = keys.Line(index);
  return line.substr(line.find('=') + 1);
}

void TManual::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

std::int32_t TManual::ReadInteger(const std::string& section, const std::string& key,
                                  std::int32_t fallback) const {
  return ParseStoredInteger(ReadString(section, key, std::string()), fallback);
}

void TManual::Clear() {
  for (int i = 0; i < Count(); ++i) SetObject(i, nullptr);
  TFinder::Clear();
  write_cache_ = 0;
  read_cache_ = 0;
}

void TManual::SaveToStream(TMemoryStream& stream) const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    out.append(Line(i)).push_back(kSectionEnd);
    const TFinder* keys = Object(i);
    if (keys == nullptr) continue;
    for (int k = 0; k < keys->Count(); ++k) out.append(keys->Line(k)).push_back(kLineEnd);
  }
  stream.Write(out);
}

void TManual::LoadFromStream(TMemoryStream& stream) {
  std::string_view bytes;
  if (stream.position < stream.Size())
    bytes = std::string_view(stream.bytes).substr(stream.position);
  stream.position = stream.Size();
  Clear();
  std::vector<ParsedSection> sections;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == kSectionEnd) {
      sections.push_back({bytes.substr(start, i - start), {}});
      start = i + 1;
    } else if (bytes[i] == kLineEnd && !sections.empty()) {
      sections.back().lines.push_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  // Sorting once and merging gives what inserting each line through Search
  // would give, without its cost of moving every later line.
  std::vector<ParsedSection> merged = MergeSections(sections);
  Reserve(static_cast<int>(merged.size()));
  for (ParsedSection& section : merged) {
    auto keys = std::make_unique<TFinder>();
    const std::vector<std::string_view> kept = KeepLastOfEachKey(section.lines);
    keys->Reserve(static_cast<int>(kept.size()));
    for (const std::string_view line : kept) keys->Insert(keys->Count(), std::string(line));
    Insert(Count(), std::string(section.name), std::move(keys));
  }
}

}  // namespace kvizor

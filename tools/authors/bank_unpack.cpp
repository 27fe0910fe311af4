// bank-unpack: a bank turned back into a source folder that bank-build takes,
// for organisers who hold only the .tst file.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "authors/kept_source.h"
#include "common/cli.h"
#include "common/commands.h"
#include "common/load_problem.h"
#include "platform/cp1251.h"
#include "storage/bank.h"
#include "storage/manual.h"
#include "storage/packer.h"

namespace kvizor::tool {

namespace {

struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return CompareKeys(a, b) < 0;
  }
};

// Picture file by the header section (CP1251) that names it in bank.ini.
using PictureFiles = std::map<std::string, std::string, CaseInsensitiveLess>;
// The Text= or RichText= a section's picture was drawn from, by section.
using Sources = std::map<std::string, KeptSource, CaseInsensitiveLess>;

std::string Unpacked(const std::string& packed, const std::string& what) {
  TMemoryStream bitmap;
  if (!DecompressBlock(packed.data(), packed.size(), bitmap))
    throw Failure("Не могу распаковать рисунок " + what);
  return bitmap.bytes;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush())
    throw Failure("Не могу записать файл\n" + path.string());
}

// The sections that hold a picture: the instruction's and each variant's.
std::vector<std::string> PictureSections(const TBank& bank) {
  std::vector<std::string> sections;
  if (!bank.Director.empty()) sections.push_back("Test");
  for (std::size_t t = 0; t < bank.Tasks.size(); ++t)
    for (std::size_t v = 0; v < bank.Tasks[t]->Variants.size(); ++v)
      sections.push_back(VariantSection(static_cast<int>(t + 1), static_cast<int>(v + 1)));
  return sections;
}

// A source that does not decode, or would write outside the folder or over
// bank.ini, is passed over: its section gets its picture instead. Sources
// kept where no picture is are no source of anything and stay unread.
Sources KeptSources(const TManual& header, const TBank& bank) {
  Sources sources;
  for (const std::string& section : PictureSections(bank)) {
    try {
      auto source = KeptSourceOf(header, section);
      if (!source) continue;
      bool names_ini = CompareKeys(source->rich_text, "bank.ini") == 0;
      for (const auto& image : source->images)
        names_ini = names_ini || CompareKeys(image.first, "bank.ini") == 0;
      if (names_ini)
        throw Failure("[" + Utf8FromCp1251(section) + "]: файл исходника назван bank.ini");
      sources[section] = std::move(*source);
    } catch (const Failure& failure) {
      std::fprintf(stderr, "Предупреждение: %s; вместо исходника будет рисунок\n", failure.what());
    }
  }
  return sources;
}

void WriteSourceFiles(const Sources& sources, const std::filesystem::path& folder) {
  for (const auto& [section, source] : sources) {
    if (source.rich_text.empty()) continue;
    std::vector<std::pair<std::string, std::string>> files = source.images;
    files.emplace_back(source.rich_text, source.html);
    for (const auto& [name, bytes] : files) {
      std::error_code error;
      std::filesystem::create_directories((folder / name).parent_path(), error);
      WriteFile(folder / name, bytes);
    }
  }
}

// The instruction and every variant's picture, unpacked to bitmap files as
// bank-build takes them back unchanged; those drawn from a kept source are
// drawn again from it.
PictureFiles WritePictures(TBank& bank, const std::string& path, const Sources& sources,
                           const std::filesystem::path& folder) {
  PictureFiles files;
  if (!bank.Director.empty() && !sources.count("Test")) {
    WriteFile(folder / "instruction.bmp", Unpacked(bank.Director, "инструкции"));
    files["Test"] = "instruction.bmp";
  }
  for (std::size_t t = 0; t < bank.Tasks.size(); ++t) {
    for (std::size_t v = 0; v < bank.Tasks[t]->Variants.size(); ++v) {
      const std::string section = VariantSection(static_cast<int>(t + 1), static_cast<int>(v + 1));
      if (sources.count(section)) continue;
      TQues& variant = *bank.Tasks[t]->Variants[v];
      if (!bank.LoadQues(path, variant)) throw Failure("Не могу прочитать рисунок " + section);
      const std::string packed = std::move(variant.Picture.bytes);
      variant.Picture = {};
      if (packed.empty()) {
        std::fprintf(stderr,
                     "Предупреждение: у варианта [%s] нет рисунка; bank-build его "
                     "потребует\n",
                     section.c_str());
        continue;
      }
      std::string name = section + ".bmp";
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      WriteFile(folder / name, Unpacked(packed, section));
      files[section] = name;
    }
  }
  return files;
}

// Computed by bank-build from where the pictures fall and what they were
// drawn from.
bool Computed(const std::string& key) {
  return CompareKeys(key, "Director") == 0 || CompareKeys(key, "Offset") == 0 ||
         CompareKeys(key, "Length") == 0 || IsKeptSourceKey(key);
}

// bank.ini drops the blanks around a value and holds no control characters:
// they become blanks, so that a line break cannot split the line, and the
// organiser is told which value changed.
std::string IniValue(const std::string& section, const std::string& key, std::string value) {
  bool kept = value.empty() || (value.front() != ' ' && value.back() != ' ');
  for (char& c : value) {
    if (static_cast<unsigned char>(c) >= 0x20) continue;
    c = ' ';
    kept = false;
  }
  if (!kept)
    std::fprintf(stderr,
                 "Предупреждение: [%s] %s: пробелы по краям и управляющие символы значения "
                 "в bank.ini не сохраняются\n",
                 Utf8FromCp1251(section).c_str(), Utf8FromCp1251(key).c_str());
  return value;
}

// The order an author reads a bank in: [Bank], [Test], then each task
// followed by its variants; anything else at the end.
std::vector<int> ReadingOrder(const TManual& header) {
  const auto rank = [&](int index) {
    const std::string& name = header.SectionName(index);
    int task = 0, variant = 0;
    if (CompareKeys(name, "Bank") == 0) return std::tuple(0, 0, 0);
    if (CompareKeys(name, "Test") == 0) return std::tuple(1, 0, 0);
    if (std::sscanf(name.c_str(), "%*1[Qq]%*1[Uu]%*1[Ee]%*1[Ss]_%d_%d", &task, &variant) == 2)
      return std::tuple(2, task, variant);
    if (std::sscanf(name.c_str(), "%*1[Tt]%*1[Aa]%*1[Ss]%*1[Kk]_%d", &task) == 1)
      return std::tuple(2, task, 0);
    return std::tuple(3, index, 0);
  };
  std::vector<int> order(static_cast<std::size_t>(header.SectionCount()));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
  return order;
}

// The bank.ini line naming what a section's picture comes from, or "".
std::string PictureLine(const std::string& section, const PictureFiles& pictures,
                        const Sources& sources) {
  if (const auto source = sources.find(section); source != sources.end()) {
    if (!source->second.rich_text.empty()) return "RichText=" + source->second.rich_text + "\n";
    return "Text=" + IniValue(section, "Text", source->second.text) + "\n";
  }
  if (const auto picture = pictures.find(section); picture != pictures.end())
    return (CompareKeys(section, "Test") == 0 ? "Instruction=" : "Picture=") + picture->second +
           "\n";
  return {};
}

std::string IniText(const TManual& header, const PictureFiles& pictures, const Sources& sources,
                    const std::string& path) {
  std::string ini = "; Распаковано из " + path + " командой kvizor-tool bank-unpack\n";
  for (const int s : ReadingOrder(header)) {
    const std::string& section = header.SectionName(s);
    ini += "\n[" + Utf8FromCp1251(section) + "]\n";
    const TFinder* keys = header.KeyList(s);
    for (int k = 0; keys && k < keys->Count(); ++k) {
      const std::string& line = keys->Line(k);
      const std::size_t eq = line.find('=');
      const std::string key = line.substr(0, eq);
      const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
      if (Computed(key)) continue;
      ini += Utf8FromCp1251(key) + "=" + Utf8FromCp1251(IniValue(section, key, value)) + "\n";
    }
    ini += PictureLine(section, pictures, sources);
  }
  return ini;
}

}  // namespace

int RunBankUnpack(const Arguments& argv) {
  const Args args(argv, {.valued = {"password"}, .min_positional = 2, .max_positional = 2});
  const std::string& path = args.Positional()[0];
  const std::filesystem::path folder = args.Positional()[1];
  const std::string password = args.Required("password");
  TBank bank;
  OpenBank(bank, path, password);
  TManual header;
  ReadBankHeader(path, password, header);
  if (std::filesystem::exists(folder / "bank.ini"))
    throw Failure("В папке уже есть bank.ini; выберите другую папку\n" + folder.string());
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw Failure("Не могу создать папку\n" + folder.string());
  const Sources sources = KeptSources(header, bank);
  WriteSourceFiles(sources, folder);
  const PictureFiles pictures = WritePictures(bank, path, sources, folder);
  WriteFile(folder / "bank.ini", IniText(header, pictures, sources, path));
  if (Cp1251FromUtf8(password) != bank.PassWord)
    std::fprintf(stderr,
                 "Предупреждение: банк закрыт не паролем из [Test] PassWord; собирайте его "
                 "с --password\n");
  std::printf("Банк распакован: %s (заданий %zu, рисунков %zu, исходников текста %zu)\n",
              (folder / "bank.ini").string().c_str(), bank.Tasks.size(), pictures.size(),
              sources.size());
  return 0;
}

}  // namespace kvizor::tool

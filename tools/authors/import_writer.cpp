/*
 * Lays out a bank source folder in memory: the text of bank.ini and the pages and images that go
 * beside it. Questions are first judged and grouped, with refusals and warnings collected on the
 * way. The groups are then walked in order, each becoming a task section followed by its variant
 * sections, and each variant adds its page and images. Nothing is written to disk here, so the
 * caller can look at the counts and still drop the plan.
 */
#include "authors/import_writer.h"

#include <cctype>
#include <cstdio>

#include "authors/import_rules.h"
#include "authors/question_html.h"
#include "platform/cp1251.h"
#include "storage/bank.h"

namespace kvizor::tool {
namespace {

struct Taken {
  // Points into the vector given to PlanBank, which must outlive the groups.
  const ImportedQuestion* question;
  BankVariant variant;
};

struct Group {
  std::string category;
  std::vector<Taken> variants;
};

// q001, q002 …: the variant's files are named after its place in the bank.
std::string PageStem(int variant) {
  char name[16];
  std::snprintf(name, sizeof name, "q%03d", variant);
  return name;
}

// "Leaf.PNG" gives "png". Characters other than letters and digits are dropped, and a name left
// with no extension gets "png".
std::string Extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string extension;
  if (dot != std::string::npos)
    for (const char c : name.substr(dot + 1))
      if (std::isalnum(static_cast<unsigned char>(c)))
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension.empty() ? "png" : extension;
}

// The variant's HTML and its images, named after the file `stem`; every
// image it shows is embedded (the decision saw to that).
void AddPage(const Taken& taken, const std::string& stem, ImportedBank& bank) {
  std::string body = taken.question->html;
  for (const std::string& line : taken.variant.lines) body += "\n<p>" + line + "</p>";
  const std::vector<EmbeddedImage>& images = taken.question->images;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string file = stem + "_" + std::to_string(i + 1) + "." + Extension(images[i].name);
    // The sources are copies collected before any replacing, so body can change inside the loop.
    // The quotes are part of the searched text because they mark where a source ends; both kinds
    // are tried since ImageSources does not tell which one it met.
    for (const std::string& source : ImageSources(body))
      if (EmbeddedName(source) == images[i].name)
        for (const std::string quote : {"\"", "'"})
          body = Replaced(body, quote + source + quote, quote + file + quote);
    bank.files.push_back({file, images[i].bytes});
  }
  bank.files.push_back(
      {stem + ".html", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n" +
                           body + "\n</body></html>\n"});
}

// One line however the author broke the title.
std::string Named(const ImportedQuestion& q) {
  std::string name = q.name;
  // Named also goes into a "; " comment line of bank.ini, where a line break in the title would
  // turn its remainder into ini text.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return "«" + name + "» (" + q.place + ")";
}

std::vector<Group> Groups(const std::vector<ImportedQuestion>& questions, bool by_category,
                          ImportedBank& bank) {
  std::vector<Group> groups;
  for (const ImportedQuestion& q : questions) {
    Decision decision = Decide(q);
    if (!decision.variant) {
      bank.left_out.push_back(Named(q) + ": " + decision.left_out);
      continue;
    }
    // Has to come before the variant is moved into its group below.
    for (const std::string& warning : decision.variant->warnings)
      bank.warnings.push_back(Named(q) + ": " + warning);
    Group* group = nullptr;
    if (by_category)
      for (Group& existing : groups)
        if (existing.category == q.category) group = &existing;
    // Without grouping the pointer is still null, so each question opens its own group. With it,
    // questions that have no category share the group with the empty name.
    if (!group) group = &groups.emplace_back(Group{q.category, {}});
    group->variants.push_back({&q, std::move(*decision.variant)});
  }
  return groups;
}

std::string BankComment(const std::string& comment) {
  return TryCp1251FromUtf8(comment) ? comment : "Импорт вопросов";
}

}  // namespace

ImportedBank PlanBank(const std::vector<ImportedQuestion>& questions, bool by_category,
                      const std::string& comment) {
  ImportedBank bank;
  const std::vector<Group> groups = Groups(questions, by_category, bank);
  bank.ini =
      "; Вопросы, импортированные командой kvizor-tool import. Текст каждого варианта\n"
      "; с пронумерованными ответами лежит в файле RichText= (HTML) и рисуется при сборке.\n"
      "; Subject - код предмета: задайте свой. Пароль банка: [Test] PassWord или\n"
      "; bank-build --password.\n"
      "[Bank]\nSubject=1\nComment=" +
      BankComment(comment) + "\n\n[Test]\nProgress=1\n";
  for (const Group& group : groups) {
    const int task = ++bank.tasks;
    bank.ini += "\n[" + TaskSection(task) + "]\nWeight=1\n";
    if (by_category && !group.category.empty()) bank.ini += "; категория " + group.category + "\n";
    // Restarts in each task, while bank.variants runs on through the bank: after a first task of
    // three variants, the second task's variant 1 is in q004.html.
    int variant = 0;
    for (const Taken& taken : group.variants) {
      ++bank.variants;
      const std::string stem = PageStem(bank.variants);
      AddPage(taken, stem, bank);
      bank.ini += "\n; " + Named(*taken.question) + "\n[" + VariantSection(task, ++variant) +
                  "]\nSortID=" + std::to_string(taken.variant.sort_id) +
                  "\nTypeID=" + std::to_string(taken.variant.type_id) +
                  "\nAnswer=" + taken.variant.answer + "\nRichText=" + stem + ".html\n";
    }
  }
  return bank;
}

}  // namespace kvizor::tool

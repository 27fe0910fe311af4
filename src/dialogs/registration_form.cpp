/*
 * Builds the two tables that drive the registration windows: one rule per field, and one variant
 * per window. A rule says how a field is checked, filtered and stored wherever it appears, while a
 * variant only places fields by their id, so windows that share a field share its rule and store
 * key. Small builder functions fill the records and turn the UTF-8 literals into CP1251. Both
 * tables are made on the first lookup and are indexed directly by enumerator or formular, so the
 * order of their entries matters.
 */
#include "dialogs/registration_form.h"

#include <array>
#include <cstdio>

#include "dialogs/validators.h"
#include "platform/cp1251.h"

namespace kvizor {
namespace {

// The literals are UTF-8, but the rules hold CP1251, so each item is converted here once. The
// order given is kept, because the stored value is computed from an item's index.
std::vector<std::string> Cp1251Items(std::initializer_list<const char*> utf8) {
  std::vector<std::string> items;
  for (const char* item : utf8) items.push_back(Cp1251FromUtf8(item));
  return items;
}

// "01 Адыгея" ... : each region with its code, its place in the list.
std::vector<std::string> RegionItems() {
  // A name's position is its code, so inserting, removing or reordering names changes both the
  // codes shown and the numbers stored for the regions after that point.
  static constexpr const char* kNames[] = {"Адыгея",
                                           "Башкирия",
                                           "Бурятия",
                                           "Горный Алтай",
                                           "Дагестан",
                                           "Ингушетия",
                                           "Кабардино-Балкария",
                                           "Калмыкия",
                                           "Карачаево-Черкесия",
                                           "Карелия",
                                           "Коми",
                                           "Марий Эл",
                                           "Мордовия",
                                           "Якутия",
                                           "Северная Осетия",
                                           "Татарстан",
                                           "Тува",
                                           "Удмуртия",
                                           "Хакасия",
                                           "Чечня",
                                           "Чувашия",
                                           "Алтайский край",
                                           "Краснодарский край",
                                           "Красноярский край",
                                           "Приморский край",
                                           "Ставропольский край",
                                           "Хабаровский край",
                                           "Амурская область",
                                           "Архангельская область",
                                           "Астраханская область",
                                           "Белгородская область",
                                           "Брянская область",
                                           "Владимирская область",
                                           "Волгоградская область",
                                           "Вологодская область",
                                           "Воронежская область",
                                           "Ивановская область",
                                           "Иркутская область",
                                           "Калининградская область",
                                           "Калужская область",
                                           "Камчатская область",
                                           "Кемеровская область",
                                           "Кировская область",
                                           "Костромская область",
                                           "Курганская область",
                                           "Курская область",
                                           "Ленинградская область",
                                           "Липецкая область",
                                           "Магаданская область",
                                           "Московская область",
                                           "Мурманская область",
                                           "Нижегородская область",
                                           "Новгородская область",
                                           "Новосибирская область",
                                           "Омская область",
                                           "Оренбургская область",
                                           "Орловская область",
                                           "Пензенская область",
                                           "Пермская область",
                                           "Псковская область",
                                           "Ростовская область",
                                           "Рязанская область",
                                           "Самарская область",
                                           "Саратовская область",
                                           "Сахалинская область",
                                           "Свердловская область",
                                           "Смоленская область",
                                           "Тамбовская область",
                                           "Тверская область",
                                           "Томская область",
                                           "Тульская область",
                                           "Тюменская область",
                                           "Ульяновская область",
                                           "Челябинская область",
                                           "Читинская область",
                                           "Ярославская область",
                                           "Москва",
                                           "Санкт-Петербург",
                                           "Еврейская АО",
                                           "Агинский Бурятский АО",
                                           "Коми-Пермяцкий АО",
                                           "Корякский АО",
                                           "Ненецкий АО",
                                           "Таймырский АО",
                                           "Усть-Ордынский Бурятский АО",
                                           "Ханты-Мансийский АО",
                                           "Чукотский АО",
                                           "Эвенкийский АО",
                                           "Ямало-Ненецкий АО",
                                           "Зарубежье",
                                           "Республика Беларусь"};
  std::vector<std::string> items;
  for (const char* name : kNames) {
    char code[16];
    // The size is read before the push, so the first name gets 01 and the second 02. The region
    // rule uses kIndexPlusOne, which makes the stored number equal to the code shown: index 1 is
    // "02 Башкирия" and is stored as 2. The code is plain ASCII and needs no conversion.
    std::snprintf(code, sizeof code, "%.2d ", static_cast<int>(items.size()) + 1);
    items.push_back(code + Cp1251FromUtf8(name));
  }
  return items;
}

// Makes the rule of a list field. The word completes the refusal "Необходимо выбрать ...", so it
// has to be in the accusative, as "подготовку" is. The range, key filter and length keep their
// defaults, since they serve edit fields.
FieldRule Choice(RegField id, const char* key, const char* word_utf8, ListValue value,
                 std::vector<std::string> items, int visible_items = 8) {
  FieldRule rule;
  rule.id = id;
  rule.key = key;
  rule.check = FieldCheck::kChoice;
  rule.word = Cp1251FromUtf8(word_utf8);
  rule.list_value = value;
  rule.items = std::move(items);
  rule.visible_items = visible_items;
  return rule;
}

// Makes the rule of an edit field. The bounds matter only to the numeric checks, so the text
// checks leave them at 0. The filter is a plain function pointer, kept in the rule and not called
// here.
FieldRule Edit(RegField id, const char* key, FieldCheck check, bool (*filter)(unsigned char),
               int max_length, int lo = 0, int hi = 0) {
  FieldRule rule;
  rule.id = id;
  rule.key = key;
  rule.check = check;
  rule.lo = lo;
  rule.hi = hi;
  rule.key_filter = filter;
  rule.max_length = max_length;
  return rule;
}

// Takes a finished rule by value and returns it with the flag set, so it can wrap an Edit call
// inside the table.
FieldRule Capitals(FieldRule rule) {
  rule.capitals = true;
  return rule;
}

// The entries must stand in the order of the RegField enumerators, because RuleOf uses the
// enumerator as the index. kShkola is the sixth enumerator, value 5, and its rule is the sixth
// entry. A new field needs its enumerator and its rule at the same position. In the numeric rules
// the maximum length matches the digits of the upper bound, such as 6 for 999999, and a lower
// bound of 1 excludes zero. The order of list items is fixed too: "прочее" of Gorod, index 9, is
// stored as 0, and the first item of Podgot is stored as 0 through kIndex.
std::vector<FieldRule> AllRules() {
  using enum RegField;
  using enum FieldCheck;
  return {
      Choice(kRegion, "Region", "регион", ListValue::kIndexPlusOne, RegionItems(), 10),
      Edit(kRaion, "Raion", kOptionalNumber, NumberKeyAdmitted, 2, 1, 99),
      Edit(kPunkt, "Punkt", kOptionalNumber, NumberKeyAdmitted, 2, 1, 99),
      Choice(
          kGorod, "Gorod", "тип", ListValue::kIndexPlusOneMod10,
          Cp1251Items({"Москва", "Санкт-Петербург", "город > 680 тыс.чел.",
                       "город 450-680 тыс.чел.", "город 100-449 тыс.чел.", "город 050-099 тыс.чел.",
                       "город < 050 тыс.чел.", "посёлок", "деревня", "прочее"}),
          10),
      Edit(kIndeks, "Indeks", kOptionalNumber, NumberKeyAdmitted, 6, 1, 999999),
      Edit(kShkola, "Shkola", kOptionalNumber, NumberKeyAdmitted, 4, 1, 9999),
      Capitals(Edit(kClass, "Class", kSchoolClass, ClassKeyAdmitted, 3)),
      Choice(kOrgan, "Organ", "учреждение", ListValue::kIndexPlusOne,
             Cp1251Items({"школа", "гимназия", "лицей", "колледж", "СПТУ", "прочее"})),
      Choice(kSobst, "Sobst", "собственность", ListValue::kIndexPlusOne,
             Cp1251Items({"госуд.", "негос."})),
      Edit(kFio, "Fio", kFullName, FioKeyAdmitted, 50),
      Capitals(Edit(kSeria, "Seria", kDocSeries, SeriaKeyAdmitted, 10)),
      Edit(kNomer, "Nomer", kNumberText, NumberKeyAdmitted, 9, 1, 999999999),
      Edit(kGod, "God", kRequiredNumber, NumberKeyAdmitted, 2, 1, 99),
      Choice(kPol, "Pol", "пол", ListValue::kIndexPlusOne, Cp1251Items({"мужской", "женский"})),
      Choice(
          kPodgot, "Podgot", "подготовку", ListValue::kIndex,
          Cp1251Items({"нет дополнительной подготовки", "спец.  класс по предмету", "факультатив",
                       "курсы при вузе", "репетитор", "спец.  класс + курсы при вузе",
                       "спец.  класс + репетитор", "спец.  класс + курсы при вузе + репетитор",
                       "факультатив + курсы при вузе", "факультатив + репетитор",
                       "факультатив + курсы при вузе + репетитор"}),
          11),
      Edit(kFirma, "Firma", kDivision, InputKeyAdmitted, 10),
      Edit(kOtdel, "Otdel", kDivision, InputKeyAdmitted, 10),
      Edit(kINN, "INN", kOptionalNumber, NumberKeyAdmitted, 4, 1, 9999),
  };
}

// The label's role is passed apart from the id because the two can differ: the store key comes
// from the rule of the id, the label's name from the role. Rectangles read left, top, width,
// height; a label at 11 with width 46 ends at 57, and its field starts at 63.
FieldPlacement Place(RegField id, const char* role, const char* caption_utf8, Rect label,
                     Rect field, FieldLook look = FieldLook::kUsual) {
  return {id, role, Cp1251FromUtf8(caption_utf8), label, field, look};
}

// Shared by the variants that don't replace it. The labels end at 98 or 97, just left of the
// fields at 104.
HeaderLayout UsualHeader() {
  return {"Код предмета"_cp, "Комментарий"_cp, {11, 15, 87, 13},
          {104, 12, 44, 19}, {12, 44, 85, 13}, {104, 41, 305, 19}};
}

// The members with the short record: everything but their fields as TFM_Reg001.
RegistrationVariant ShortRecord(int formular, std::vector<FieldPlacement> fields) {
  // The three flags for padding, comment prefix and line end stay false here, so these windows
  // show the subject unpadded, the comment whole, and the refusal without a line end.
  RegistrationVariant v;
  v.formular = formular;
  // This gives the right name only for a one-digit formular, as the zeros are fixed text.
  v.window_name = "TFM_Reg00" + std::to_string(formular);
  v.client_height = 207;
  v.header = UsualHeader();
  // The panel's height, the bottom row and the client height depend on each other: 91 + 72 ends
  // the panel at 163, the bottom row follows 10 lower at 173, and the client area ends 34 below
  // that, at 207.
  v.inform = {9, 91, 421, 72};
  v.bottom_row_top = 173;
  v.fields = std::move(fields);
  return v;
}

// Each variant must stand at the index equal to its formular, since the lookup goes by position
// and does not compare the formular member.
std::vector<RegistrationVariant> AllVariants() {
  using enum RegField;
  RegistrationVariant full;
  full.formular = 0;
  full.window_name = "TFM_Reg000";
  full.client_height = 417;
  full.header = UsualHeader();
  // This panel is 210 taller than the short one, 282 against 72, and the bottom row and client
  // height grow by the same 210.
  full.inform = {9, 91, 421, 282};
  full.bottom_row_top = 383;
  // The lines split the panel into four bands of two rows each. The bands repeat every 70, so the
  // first rows have their fields at 12, 82, 152 and 222.
  full.separator_tops = {70, 140, 210};
  full.pads_subject = true;
  full.drops_comment_prefix = true;
  full.invalid_text_ends_line = true;
  // Tops count from the panel, not the window. The order of the entries decides which refusal a
  // participant meets first, because accepting checks them one after another.
  full.fields = {
      Place(kRegion, "Region", "Регион", {11, 15, 46, 13}, {63, 12, 245, 19}),
      Place(kRaion, "Raion", "Район", {319, 15, 40, 13}, {365, 12, 44, 19}),
      Place(kPunkt, "Punkt", "Населённый пункт: код", {11, 44, 144, 13}, {161, 41, 44, 19}),
      Place(kGorod, "Gorod", "тип", {217, 44, 24, 13}, {247, 41, 162, 19}),
      Place(kIndeks, "Indeks", "Почтовый индекс", {11, 85, 108, 13}, {125, 82, 80, 19}),
      Place(kShkola, "Shkola", "Школа", {216, 85, 42, 13}, {264, 82, 44, 19}),
      Place(kClass, "Class", "Класс", {319, 85, 40, 13}, {365, 82, 44, 19}),
      Place(kOrgan, "Organ", "Учреждение", {21, 114, 77, 13}, {104, 111, 101, 19}),
      Place(kSobst, "Sobst", "Собственность", {216, 115, 94, 13}, {316, 111, 93, 19}),
      Place(kFio, "Fio", "Ф.И.О.", {11, 155, 46, 13}, {63, 152, 346, 19}),
      Place(kSeria, "Seria", "Документ: серия", {12, 184, 106, 13}, {125, 181, 133, 19}),
      Place(kNomer, "Nomer", "номер", {269, 184, 41, 13}, {316, 181, 93, 19}),
      Place(kGod, "God", "Год рождения", {11, 225, 87, 13}, {104, 222, 44, 19}),
      Place(kPol, "Pol", "Пол", {159, 225, 27, 13}, {192, 222, 217, 19}),
      Place(kPodgot, "Podgot", "Подготовка", {24, 254, 74, 13}, {104, 251, 305, 19}),
  };

  // The three variants below place the name identically, so one placement is copied into each.
  const FieldPlacement short_fio =
      Place(kFio, "Fio", "Ф.И.О.", {55, 44, 46, 13}, {104, 41, 305, 19});
  RegistrationVariant pupil = ShortRecord(
      1, {Place(kShkola, "Shkola", "Школа", {56, 15, 42, 13}, {104, 12, 124, 19}),
          Place(kClass, "Class", "Класс", {239, 15, 40, 13}, {285, 12, 124, 19}), short_fio});
  // Faculty and group reuse kFirma and kOtdel, so they are stored under the same keys, Firma and
  // Otdel, as the company and department of the next variant. Only captions and positions differ.
  RegistrationVariant student = ShortRecord(
      2, {Place(kFirma, "Firma", "Факультет", {29, 15, 69, 13}, {104, 12, 122, 19}),
          Place(kOtdel, "Otdel", "Группа", {237, 15, 45, 13}, {288, 12, 121, 19}), short_fio});
  RegistrationVariant employee = ShortRecord(
      3, {Place(kFirma, "Firma", "Фирма", {52, 15, 42, 13}, {104, 12, 124, 19}),
          Place(kOtdel, "Otdel", "Отдел", {239, 15, 40, 13}, {285, 12, 124, 19}), short_fio});
  // The number field shows the split between id and role: its label takes the role Shkola, while
  // its value is checked by the kINN rule and stored under INN. It may be left empty, or hold 1 to
  // 9999.
  RegistrationVariant numbered =
      ShortRecord(4, {Place(kINN, "Shkola", "И.Н.У.", {256, 15, 30, 13}, {285, 12, 124, 19},
                            FieldLook::kNumberPlate),
                      Place(kClass, "Class", "Класс", {12, 15, 40, 13}, {72, 12, 73, 19}),
                      Place(kFio, "Fio", "Ф.И.О.", {12, 44, 46, 13}, {72, 41, 337, 19})});
  // The screen position below is used only when centring is off.
  numbered.centred = false;
  numbered.screen_left = 227;
  numbered.screen_top = 210;
  numbered.focus_starts_in_header = true;
  // Replaces the usual header that ShortRecord set. Its fields start at 72, in line with the class
  // and name fields of this window, and the closing true selects the small comment font.
  numbered.header = {
      "Предмет"_cp,      "Тема"_cp, {12, 15, 54, 13}, {72, 12, 177, 19}, {12, 44, 54, 13},
      {72, 41, 337, 19}, true};
  // The position in this list is the formular: full is 0 and numbered is 4.
  return {full, pupil, student, employee, numbered};
}

}  // namespace

// The id must be one of the enumerators, as the index is not checked against the table.
const FieldRule& RuleOf(RegField id) {
  // Built on the first call and never changed afterwards, so the returned reference stays valid
  // until the program's statics are destroyed.
  static const std::vector<FieldRule> rules = AllRules();
  return rules[static_cast<std::size_t>(id)];
}

const RegistrationVariant* RegistrationVariantFor(int formular) {
  // The vector is never resized after it is built, so callers may keep the pointer, as
  // RegistrationLogic keeps its reference to a variant.
  static const std::vector<RegistrationVariant> variants = AllVariants();
  // The negative test has to come before the conversion to an unsigned index. With five variants,
  // 4 gives the last one, and -1 and 5 both give nullptr.
  if (formular < 0 || formular >= static_cast<int>(variants.size())) return nullptr;
  return &variants[static_cast<std::size_t>(formular)];
}

}  // namespace kvizor

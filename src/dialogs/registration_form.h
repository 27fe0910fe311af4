#pragma once
// The registration family described once: what each field is (its store key,
// check and key filter) and how each of the five windows differs (which fields
// it shows where, its header rules and its size).
#include <string>
#include <vector>

#include "dialogs/form_geometry.h"

namespace kvizor {

enum class RegField {
  kRegion,
  kRaion,
  kPunkt,
  kGorod,
  kIndeks,
  kShkola,
  kClass,
  kOrgan,
  kSobst,
  kFio,
  kSeria,
  kNomer,
  kGod,
  kPol,
  kPodgot,
  kFirma,
  kOtdel,
  kINN,
};

// How "Далее" checks a field and what it writes.
enum class FieldCheck {
  kChoice,          // a list: something must be chosen
  kOptionalNumber,  // empty, or a number lo..hi stored as a number
  kRequiredNumber,  // a number lo..hi stored as a number
  kNumberText,      // a number lo..hi stored as the trimmed text
  kSchoolClass,     // IsValidClass
  kFullName,        // IsValidFullName
  kDocSeries,       // IsValidDocSeries
  kDivision,        // IsValidDivision
};

// What a list stores for its chosen index.
enum class ListValue { kIndexPlusOne, kIndexPlusOneMod10, kIndex };

struct FieldRule {
  RegField id{};
  std::string key;  // the store key and the control's role: CB_<key> or ET_<key>
  FieldCheck check{};
  int lo = 0, hi = 0;  // numeric checks
  std::string word;    // the missing choice, CP1251
  ListValue list_value = ListValue::kIndexPlusOne;
  std::vector<std::string> items;  // list items, CP1251
  int visible_items = 8;
  bool (*key_filter)(unsigned char) = nullptr;  // edit fields
  int max_length = 0;                           // edit fields
  bool capitals = false;
};

const FieldRule& RuleOf(RegField id);
inline bool IsList(const FieldRule& rule) {
  return rule.check == FieldCheck::kChoice;
}

// Looks of a label and its field other than the family's usual ones.
enum class FieldLook { kUsual, kNumberPlate };

struct FieldPlacement {
  RegField id{};
  std::string label_role;  // ST_<role>
  std::string caption;     // CP1251
  Rect label;
  Rect field;
  FieldLook look = FieldLook::kUsual;
};

struct HeaderLayout {
  std::string subject_caption, comment_caption;  // CP1251
  Rect subject_label, subject_field, comment_label, comment_field;
  bool small_comment_font = false;
};

struct RegistrationVariant {
  int formular = 0;
  std::string window_name;  // TFM_Reg00n
  int client_width = 439, client_height = 0;
  bool centred = true;
  int screen_left = 0, screen_top = 0;  // when not centred
  HeaderLayout header;
  Rect inform;
  int bottom_row_top = 0;              // footer and buttons
  std::vector<int> separator_tops;     // lines across PL_Inform
  std::vector<FieldPlacement> fields;  // in tab order, which is also the check order
  bool focus_starts_in_header = false;
  bool pads_subject = false;            // "%.2d" instead of plain decimal
  bool drops_comment_prefix = false;    // the comment from its fourth character
  bool invalid_text_ends_line = false;  // "Недопустимое значение.\n"
};

// The variant for a bank's Formular (0..4); nullptr for any other value.
const RegistrationVariant* RegistrationVariantFor(int formular);

}  // namespace kvizor

/*
 * Checks the fields of a registration window and writes them to the Formular section of the
 * master's Manual store. Accepting walks the variant's fields in order and writes each one as soon
 * as it passes; a refused field throws KvizorError, which ends the walk. After the last field is
 * stored, the participant must agree to the rules before the stage changes and the view closes.
 * Variant, master and view are held by reference, so they must outlive the logic.
 */
#include "dialogs/registration.h"

#include "dialogs/session_dialog.h"
#include "dialogs/validators.h"
#include "platform/boxes.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "shell/master.h"

namespace kvizor {
namespace {

const char kSection[] = "Formular";

// One field of the view seen as an EditField for CheckIntField.
class ViewField final : public EditField {
 public:
  ViewField(RegistrationView& view, RegField field) : view_(view), field_(field) {}
  std::string Text() const override { return view_.Text(field_); }
  void SelectAll() override { view_.SelectAll(field_); }
  void Focus() override { view_.Focus(field_); }

 private:
  RegistrationView& view_;
  RegField field_;
};

std::string Trimmed(const std::string& text) {
  // Without the cast, CP1251 Cyrillic bytes would be negative where char is signed and would count
  // as blanks.
  const auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t first = 0, last = text.size();
  while (first < last && is_blank(text[first])) ++first;
  while (last > first && is_blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool PassesValidator(FieldCheck check, const std::string& text) {
  switch (check) {
    case FieldCheck::kSchoolClass:
      return IsValidClass(text);
    case FieldCheck::kFullName:
      return IsValidFullName(text);
    case FieldCheck::kDocSeries:
      return IsValidDocSeries(text);
    // Only kDivision is left for this branch, since CheckAndWrite handles the list and number
    // checks itself.
    default:
      return IsValidDivision(text);
  }
}

int StoredChoice(ListValue value, int index) {
  switch (value) {
    case ListValue::kIndexPlusOne:
      return index + 1;
    case ListValue::kIndexPlusOneMod10:
      // The tenth item, index 9, is stored as 0, while indexes 0 to 8 give 1 to 9.
      return (index + 1) % 10;
    default:
      return index;
  }
}

}  // namespace

std::string SubjectText(const RegistrationVariant& variant, int subject) {
  char text[16];
  std::snprintf(text, sizeof text, variant.pads_subject ? "%.2d" : "%d", subject);
  return text;
}

std::string CommentText(const RegistrationVariant& variant, const std::string& comment) {
  if (!variant.drops_comment_prefix) return comment;
  // A comment of three bytes or fewer has nothing after its prefix and shows as empty.
  return comment.size() > 3 ? comment.substr(3) : std::string();
}

void RegistrationLogic::Create() {
  view_.ShowHeader(SubjectText(variant_, master_.Bank.Subject),
                   CommentText(variant_, master_.Bank.Comment));
  view_.ShowFooter(SessionCaption(master_.Host, master_.User));
}

void RegistrationLogic::AcceptClick() {
  // Fields passed before a refusal stay in the store; the next accept starts from the first field
  // again and overwrites them.
  for (const FieldPlacement& placement : variant_.fields) CheckAndWrite(RuleOf(placement.id));
  if (AskBox("Вы ознакомлены с правилами участия\nв тестировании и принимаете их?"_cp) !=
      kResultYes) {
    return;
  }
  master_.ChangeStage(master_.Stage, master_.Bank.Question > 0 ? 21 : 31);
  view_.Close(true);
}

void RegistrationLogic::CancelClick() {
  if (ConfirmSessionAbort(master_)) view_.Close(false);
}

void RegistrationLogic::CheckAndWrite(const FieldRule& rule) {
  TManual& store = master_.Manual;
  ViewField field(view_, rule.id);
  switch (rule.check) {
    case FieldCheck::kChoice:
      WriteChoice(rule);
      return;
    case FieldCheck::kOptionalNumber:
      // Only a truly empty field skips the number check; a single blank goes on to CheckIntField.
      if (field.Text().empty()) {
        store.WriteString(kSection, rule.key, "");
        return;
      }
      [[fallthrough]];
    case FieldCheck::kRequiredNumber:
      store.WriteInteger(kSection, rule.key, CheckIntField(field, rule.lo, rule.hi));
      return;
    case FieldCheck::kNumberText:
      // The number is checked but the text is stored, so leading zeros survive: 0012 stays 0012.
      CheckIntField(field, rule.lo, rule.hi);
      store.WriteString(kSection, rule.key, Trimmed(field.Text()));
      return;
    default:
      if (!PassesValidator(rule.check, field.Text())) RefuseText(rule.id);
      store.WriteString(kSection, rule.key, field.Text());
  }
}

void RegistrationLogic::WriteChoice(const FieldRule& rule) {
  const int index = view_.ChosenIndex(rule.id);
  if (index < 0) {
    view_.Focus(rule.id);
    throw KvizorError("Необходимо выбрать "_cp + rule.word + ".\n");
  }
  master_.Manual.WriteInteger(kSection, rule.key, StoredChoice(rule.list_value, index));
}

void RegistrationLogic::RefuseText(RegField field) {
  // Selection and focus have to come before the throw, which leaves the function.
  view_.SelectAll(field);
  view_.Focus(field);
  const std::string message = "Недопустимое значение."_cp;
  throw KvizorError(variant_.invalid_text_ends_line ? message + "\n" : message);
}

}  // namespace kvizor

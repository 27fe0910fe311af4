/*
 * Builds one of the registration forms from a RegistrationVariant and gives its logic access to
 * the controls by RegField. The variant supplies the geometry, captions and window name, while
 * RuleOf tells BuildField whether a field is a combo box or a line edit and what it accepts.
 * BuildField records every control it makes in controls_, the map behind the view methods Text,
 * ChosenIndex, SelectAll and Focus. The header fields stay outside the map and are filled by
 * ShowHeader. The controls must exist before the constructor starts the logic.
 */
#include "dialogs/qt/registration_window.h"

#include <QComboBox>
#include <QLineEdit>

#include "controls/qt/key_filter.h"
#include "controls/qt/qor_btn.h"
#include "dialogs/qt/dialog_parts.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_text.h"
#include "shell/master.h"
#include "shell/qt/fonts.h"

namespace kvizor {
namespace {

QLineEdit* AddReadOnlyField(QWidget* parent, const QString& name, const Rect& place) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  Place(edit, place);
  return edit;
}

// The pupil's number: grey small label, a plate-like field in a typewriter face.
void LookLikeNumberPlate(QLabel* label, QLineEdit* edit) {
  QPalette grey = label->palette();
  grey.setColor(QPalette::WindowText, Qt::gray);
  label->setPalette(grey);
  label->setFont(DesignFont("Arial", 9, true));
  QPalette face = edit->palette();
  // The field's background takes the button colour instead of the usual edit background.
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  edit->setPalette(face);
  edit->setFont(DesignFont("Courier New", 13, false));
}

}  // namespace

RegistrationWindow::RegistrationWindow(const RegistrationVariant& variant, TMaster& master,
                                       QWidget* parent)
    : FormDialog(parent), variant_(variant), logic_(variant, master, *this) {
  setWindowTitle(ToQString("Регистрация"_cp));
  BuildHeader();

  auto* inform = new DialogPanel(InformEdges(), variant.inform, this);
  inform->setObjectName("PL_Inform");
  inform->SetTextColor(NavyText());
  for (std::size_t i = 0; i < variant.separator_tops.size(); ++i) {
    AddSeparator(inform, QString("BL_%1").arg(i + 1), {12, variant.separator_tops[i], 397, 2});
  }
  for (const FieldPlacement& placement : variant.fields) BuildField(inform, placement);

  const ActionButtons buttons = AddBottomRow(270, variant.bottom_row_top);
  GuardedConnect(buttons.accept, &TQorBtn::clicked, this, &RegistrationWindow::BN_AcceptClick);
  GuardedConnect(buttons.cancel, &TQorBtn::clicked, this, &RegistrationWindow::BN_CancelClick);

  SetUpDialog(this, QString::fromStdString(variant.window_name), variant.client_width,
              variant.client_height);
  if (variant.focus_starts_in_header) {
    subject_->setFocus();
  } else {
    // Without a header start the variant needs at least one field, because front() on an empty
    // list is undefined.
    controls_.at(variant.fields.front().id)->setFocus();
  }
  logic_.Create();
}

void RegistrationWindow::BuildHeader() {
  const HeaderLayout& h = variant_.header;
  auto* header = new DialogPanel(InformEdges(), {9, 9, 421, 72}, this);
  header->setObjectName("PL_Header");
  AddLabel(header, "ST_Predmet", h.subject_caption, h.subject_label);
  subject_ = AddReadOnlyField(header, "ET_Predmet", h.subject_field);
  AddLabel(header, "ST_Comment", h.comment_caption, h.comment_label);
  comment_ = AddReadOnlyField(header, "ET_Comment", h.comment_field);
  if (h.small_comment_font) comment_->setFont(DesignFont("Arial", 9, true));
}

void RegistrationWindow::BuildField(QWidget* inform, const FieldPlacement& placement) {
  const FieldRule& rule = RuleOf(placement.id);
  QLabel* label = AddLabel(inform, QString::fromStdString("ST_" + placement.label_role),
                           placement.caption, placement.label);
  QWidget* control;
  if (IsList(rule)) {
    auto* list = new QComboBox(inform);
    // Items are added in rule order, so the index ChosenIndex returns is also the position in
    // rule.items.
    for (const std::string& item : rule.items) list->addItem(ToQString(item));
    list->setMaxVisibleItems(rule.visible_items);
    list->setCurrentIndex(-1);
    WheelStepsOnlyWhenFocused(list);
    list->setObjectName(QString::fromStdString("CB_" + rule.key));
    control = list;
  } else {
    auto* edit = new QLineEdit(inform);
    edit->setMaxLength(rule.max_length);
    InstallKeyFilter(edit, rule.key_filter,
                     rule.capitals ? LetterCase::kCapitals : LetterCase::kAsTyped);
    edit->setObjectName(QString::fromStdString("ET_" + rule.key));
    // The look applies to line edits only; a list ignores it.
    if (placement.look == FieldLook::kNumberPlate) LookLikeNumberPlate(label, edit);
    control = edit;
  }
  Place(control, placement.field);
  // From here on the field can be found by its id; a second placement with the same id would
  // replace the first.
  controls_[placement.id] = control;
}

// Positions the window before the base class handles the event, and does so again each time it is
// shown.
void RegistrationWindow::showEvent(QShowEvent* event) {
  if (variant_.centred) {
    CentreOnScreen(this);
  } else {
    move(variant_.screen_left, variant_.screen_top);
  }
  QDialog::showEvent(event);
}

// The cast is unchecked, so ask only for fields whose rule is not a list; at throws
// std::out_of_range for a field this variant lacks.
QLineEdit* RegistrationWindow::Edit(RegField field) const {
  return static_cast<QLineEdit*>(controls_.at(field));
}
// Valid only for fields that BuildField made a combo box, for the same reason as Edit.
QComboBox* RegistrationWindow::List(RegField field) const {
  return static_cast<QComboBox*>(controls_.at(field));
}

std::string RegistrationWindow::Text(RegField field) const {
  return FromQString(Edit(field)->text());
}
int RegistrationWindow::ChosenIndex(RegField field) const {
  return List(field)->currentIndex();
}
void RegistrationWindow::SelectAll(RegField field) {
  Edit(field)->selectAll();
}
void RegistrationWindow::Focus(RegField field) {
  controls_.at(field)->setFocus(Qt::OtherFocusReason);
}

void RegistrationWindow::ShowHeader(const std::string& subject, const std::string& comment) {
  subject_->setText(ToQString(subject));
  comment_->setText(ToQString(comment));
  // setText leaves the cursor at the end; moving it to 0 shows a long comment from its beginning.
  comment_->setCursorPosition(0);
}

void ShowRegistrationWindow(int formular) {
  const RegistrationVariant* variant = RegistrationVariantFor(formular);
  if (variant == nullptr) RaiseError("Недопустимая форма."_cp);
  RegistrationWindow window(*variant, *Master);
  window.exec();
}

}  // namespace kvizor

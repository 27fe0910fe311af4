/*
 * Turns a QuestionnaireWindow description into a dialog with one labelled combo box per item. The
 * constructor lays out panel, texts, separators, lists and buttons, then starts the logic. When
 * the user accepts, the logic asks FindList for each list by object name and reads the chosen
 * index through the ChoiceList wrapper.
 */
#include "dialogs/qt/questionnaire_window.h"

#include <QComboBox>

#include "controls/qt/qor_btn.h"
#include "dialogs/qt/dialog_parts.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "platform/qt/guarded.h"
#include "platform/qt/qt_text.h"
#include "shell/master.h"

namespace kvizor {
namespace {

class ComboChoice final : public ChoiceList {
 public:
  explicit ComboChoice(QComboBox* list) : list_(list) {}
  int ChosenIndex() const override { return list_->currentIndex(); }
  void Focus() override { list_->setFocus(Qt::OtherFocusReason); }

 private:
  QComboBox* list_;
};

QComboBox* AddItemList(QWidget* inform, const QuestionnaireWindow& window, const PlacedItem& at) {
  const QuestionnaireItem& item = ItemOf(at.number);
  const QString key = QString::fromStdString(ItemKey(at.number));
  // Labels end 6 pixels left of the lists: with list_left 245 and a label 34 wide, the label
  // starts at 239 - 34 = 205.
  const int label_right = window.list_left - 6;
  AddLabel(inform, "ST_" + key, item.label,
           {label_right - at.label_width, at.list_top + 3, at.label_width, 13})
      ->setAlignment(Qt::AlignRight | Qt::AlignTop);
  auto* list = new QComboBox(inform);
  list->setObjectName(QString::fromStdString(ItemListName(at.number)));
  for (const std::string& answer : item.answers) list->addItem(ToQString(answer));
  // Filling the list selects its first answer; -1 clears that, so AcceptClick can tell an
  // unanswered item.
  list->setCurrentIndex(-1);
  WheelStepsOnlyWhenFocused(list);
  Place(list, {window.list_left, at.list_top, window.list_width, 19});
  return list;
}

}  // namespace

QuestionnaireDialog::QuestionnaireDialog(const QuestionnaireWindow& window, TMaster& master,
                                         QWidget* parent)
    : FormDialog(parent), logic_(window, master, *this) {
  setWindowTitle(ToQString(window.caption));
  auto* inform = new DialogPanel(InformEdges(), window.inform, this);
  inform->setObjectName("PL_Inform");
  inform->SetTextColor(NavyText());
  for (const PlacedText& text : window.texts) {
    QLabel* label =
        AddLabel(inform, QString::fromStdString("ST_" + text.role), text.text, text.place);
    if (text.right_aligned) label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  }
  // There must be a name for each separator of the description; the array holds two.
  const char* const separator_names[] = {"BL_One", "BL_Two"};
  for (std::size_t i = 0; i < window.separators.size(); ++i) {
    AddSeparator(inform, separator_names[i], window.separators[i]);
  }
  QComboBox* first = nullptr;
  for (const PlacedItem& at : window.items) {
    QComboBox* list = AddItemList(inform, window, at);
    if (first == nullptr) first = list;
  }

  const ActionButtons buttons = AddBottomRow(window.action_left, window.bottom_row_top);
  GuardedConnect(buttons.accept, &TQorBtn::clicked, this, &QuestionnaireDialog::BN_AcceptClick);
  GuardedConnect(buttons.cancel, &TQorBtn::clicked, this, &QuestionnaireDialog::BN_CancelClick);

  SetUpDialog(this, QString::fromStdString(window.window_name), window.client_width,
              window.client_height);
  // Needs at least one item in the description, or first is still null here.
  first->setFocus();
  logic_.Create();
}

void QuestionnaireDialog::showEvent(QShowEvent* event) {
  CentreOnScreen(this);
  QDialog::showEvent(event);
}

// The wrapper belongs to found_ and lives until the next successful search replaces it, so a
// caller must finish with one list before asking for another.
ChoiceList* QuestionnaireDialog::FindList(const std::string& name) {
  auto* list = findChild<QComboBox*>(QString::fromStdString(name));
  if (list == nullptr) return nullptr;
  found_ = std::make_unique<ComboChoice>(list);
  return found_.get();
}

void ShowQuestionnaireWindow(int number) {
  const QuestionnaireWindow* window = QuestionnaireWindowFor(number);
  // Numbers without a description must stop here, since the pointer is dereferenced next.
  if (window == nullptr) RaiseError("Недопустимая анкета."_cp);
  QuestionnaireDialog dialog(*window, *Master);
  dialog.exec();
}

}  // namespace kvizor

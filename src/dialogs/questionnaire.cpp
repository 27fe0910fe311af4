/*
 * Fills the footer, stores the answers under their item keys, moves the session to the next stage
 * and handles leaving early.
 */
#include "dialogs/questionnaire.h"

#include "dialogs/session_dialog.h"
#include "platform/cp1251.h"
#include "platform/errors.h"
#include "shell/master.h"

namespace kvizor {

void QuestionnaireLogic::Create() {
  view_.ShowFooter(SessionCaption(master_.Host, master_.User));
}

void QuestionnaireLogic::AcceptClick() {
  for (const PlacedItem& item : window_.items) {
    ChoiceList* list = view_.FindList(ItemListName(item.number));
    if (list == nullptr) continue;
    const int index = list->ChosenIndex();
    if (index < 0) {
      list->Focus();
      RaiseError("Необходимо сделать выбор."_cp);
    }
    // Answers ahead of the first unanswered item are already written when the error is raised; the
    // stage changes only after the whole loop.
    master_.Manual.WriteInteger("Question", ItemKey(item.number), index);
  }
  master_.ChangeStage(master_.Stage, window_.next_stage);
  view_.Close(true);
}

void QuestionnaireLogic::CancelClick() {
  if (ConfirmSessionAbort(master_)) view_.Close(false);
}

}  // namespace kvizor

#pragma once
namespace kvizor {
// Shows TFM_Que001 (1), TFM_Que002 (2) or TFM_Que003 (3) modally.
void ShowQuestionnaireWindow(int number);
}  // namespace kvizor

#pragma once
namespace kvizor {
// Shows TFM_Reg000 .. TFM_Reg004 for the bank's Formular value, modally.
void ShowRegistrationWindow(int formular);
}  // namespace kvizor

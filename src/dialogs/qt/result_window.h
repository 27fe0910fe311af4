#pragma once
namespace kvizor {
// Shows TFM_Resume modally.
void ShowResultWindow();
}  // namespace kvizor

#pragma once
namespace kvizor {
// Creates TFM_Leader and shows it modally unless it closed itself while
// opening (a resumed session past its time limit).
void ShowTestWindow();
}  // namespace kvizor

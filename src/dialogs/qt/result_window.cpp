#include "dialogs/qt/result_window.h"

namespace kvizor {
// Placeholder until the result window exists.
void ShowResultWindow() {}
}  // namespace kvizor

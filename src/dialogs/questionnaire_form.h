#pragma once
// The questionnaire items and the three windows that ask them, as data.
#include <string>
#include <vector>

#include "dialogs/form_geometry.h"

namespace kvizor {

struct QuestionnaireItem {
  int number = 0;                    // 1..18: list CB_%.3d, label ST_%.3d, store key %.3d
  std::string label;                 // CP1251
  std::vector<std::string> answers;  // four, index 0 first; CP1251
};

// Item 1..18.
const QuestionnaireItem& ItemOf(int number);

struct PlacedItem {
  int number = 0;
  int list_top = 0;
  int label_width = 0;  // the label ends just left of the list
};

struct PlacedText {
  std::string role;  // ST_<role>
  std::string text;  // CP1251
  Rect place;
  bool right_aligned = false;  // continues a label that ends where this box ends
};

struct QuestionnaireWindow {
  int number = 0;           // 1, 2, 3
  std::string window_name;  // TFM_Que00n
  std::string caption;      // CP1251
  int client_width = 0, client_height = 0;
  Rect inform;
  int bottom_row_top = 0;  // footer at 9, buttons at action_left
  int action_left = 0;
  int list_left = 0, list_width = 255;
  std::vector<PlacedItem> items;  // in increasing number
  std::vector<PlacedText> texts;  // headings and the continuation label
  std::vector<Rect> separators;
  int next_stage = 0;  // after "Далее"
};

// TFM_Que001 (1), TFM_Que002 (2), TFM_Que003 (3); nullptr otherwise.
const QuestionnaireWindow* QuestionnaireWindowFor(int number);

// "CB_005", "005": the list name and the store key of an item.
std::string ItemListName(int number);
std::string ItemKey(int number);

}  // namespace kvizor

#pragma once
// The learning platform's XML question export: <quiz> holding <question
// type="…"> elements, categories as <question type="category">, texts with
// a format and embedded files in base64.
#include <string_view>
#include <vector>

#include "authors/imported_question.h"

namespace kvizor::tool {

// Every question of the export in file order (categories are not questions),
// images referred to in the texts as "@@PLUGINFILE@@/" and the file's name.
// Throws Failure naming the line when the XML is not well formed or is no
// question export.
std::vector<ImportedQuestion> ReadXmlExport(std::string_view text);

// Whether the text is XML rather than GIFT.
bool LooksLikeXml(std::string_view text);

}  // namespace kvizor::tool

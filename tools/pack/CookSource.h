#ifndef COOKSOURCE_H
#define COOKSOURCE_H

// Reading a level source's JSON text. The document is built only as deep
// as a source needs (kSourceMaxDepth lists and objects inside each other):
// a value nested deeper is refused where it starts and never built, so
// that no depth of nesting reaches the recursion of the JSON library's
// copies and comparisons. A key given twice in one object is refused too
// (the library would keep the last value without a word).

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
// The deepest nesting of lists and objects a source may have, the
// document's own object counted (the demo disc's sources go ten deep).
constexpr size_t kSourceMaxDepth = 64;

// Parses `text` (the source called `file` in messages) into `doc`. False
// with the faults in `errors` when it is no JSON, nests too deep or gives
// a key twice; each fault is "FILE:LINE:COLUMN: ..." with the asset and
// the field where they are known, then the line and a caret.
bool ReadSourceJson(const std::string& file, const std::string& text, nlohmann::json& doc,
                    std::vector<std::string>& errors);

// "FILE:LINE:COLUMN: what", then the line (a part of it around the column
// when it is long) and a caret under the column, for byte `at` of `text`
// (1-based, as the parser counts: the length of the text when it ended
// too soon). A position on a string's closing quote is moved to its
// opening one, and one inside a word to the word's start.
std::string SourcePositionMessage(const std::string& file, const std::string& text, size_t at, const std::string& what);
} // namespace pkgtool

#endif

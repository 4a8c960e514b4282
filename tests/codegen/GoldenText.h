// Generated C against expected files. A test compares the whole C text of a small model (or the
// functions or sections of it the behaviour lives in) with expected/<suite>/<test>[.<part>].c;
// under VLXC_UPDATE_EXPECTED=1 the comparison rewrites the file instead and says so on stdout,
// so that an intended change of the generated C is taken over with one run of the program.
#pragma once

#include <string>
#include <vector>

namespace codegentest {

// Compares the text with the expected file of the running test; `part` names one of several
// texts of the same test. A missing file fails, naming the switch that writes it. The
// directories the test sources are compiled in are written as @DIR@.
void expectMatchesGolden(const std::string& text, const std::string& part = "");

// The part of the text from the last `head` before the first `tail` through that `tail`, such as
// a structure declaration up to its name; "" when either does not occur.
std::string sectionEndingWith(
    const std::string& text, const std::string& head, const std::string& tail);

// The part of the text from the first `head` through the first `tail` after it; "" when either
// does not occur.
std::string sectionFrom(const std::string& text, const std::string& head, const std::string& tail);

// The generated function holding the first occurrence of the piece: from the "static" that
// begins the nearest function head before it up to the next function head (or the end of the
// text); "" when the piece does not occur.
std::string functionAround(const std::string& text, const std::string& piece);

// The generated functions holding the pieces, each once, in the order of the text.
std::string functionsAround(const std::string& text, const std::vector<std::string>& pieces);

// The lines of the text that hold the piece, each with its line end: every place a name is
// used, present or not.
std::string linesWith(const std::string& text, const std::string& piece);

// The declaration of the private data of the module with the C name, from "typedef struct"
// through its name.
std::string privateInfoOf(const std::string& text, const std::string& cName);

// The path of that expected file.
std::string goldenPath(const std::string& part = "");

} // namespace codegentest

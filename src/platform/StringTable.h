#pragma once
// The German texts of the program by number. They live in res/strings/*.txt, one text a line:
// the number, a tab, the text with \n, \t and \\ as escapes; '#' starts a comment line.

#include <string>
#include <vector>

struct StringTableSource {
    const char* name;
    const char* content;
};

// The text with the given number; empty when there is none.
const std::string& LoadString(int id);

// Texts whose number stands twice in the table, or lines that cannot be read, as messages.
std::vector<std::string> StringTableProblems();

// Generated at build time from res/strings.
const std::vector<StringTableSource>& EmbeddedStringTableSources();

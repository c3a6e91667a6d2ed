# Writes the string-table files (IN, separated by '|') into one C++ source (OUT) as ordinary
# string literals, one source line per text line.
string(REPLACE "|" ";" files "${IN}")
set(body "")
foreach(file IN LISTS files)
    file(READ ${file} content)
    get_filename_component(base ${file} NAME)
    string(REPLACE "\\" "\\\\" content "${content}")
    string(REPLACE "\"" "\\\"" content "${content}")
    string(REPLACE "\r" "" content "${content}")
    string(REPLACE "\n" "\\n\"\n        \"" content "${content}")
    string(APPEND body "    {\"${base}\",\n        \"${content}\"},\n")
endforeach()
file(WRITE ${OUT}.tmp
"// Generated from res/strings/*.txt; do not edit.\n#include \"platform/StringTable.h\"\n\n"
"const std::vector<StringTableSource>& EmbeddedStringTableSources() {\n"
"    static const std::vector<StringTableSource> sources = {\n${body}    };\n    return sources;\n}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)

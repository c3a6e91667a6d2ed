# Writes the string-table files (IN, a list) into one C++ source (OUT) as raw string literals.
# The list comes separated by '|' so that it survives the command line.
string(REPLACE "|" ";" files "${IN}")
set(body "")
foreach(file IN LISTS files)
    file(READ ${file} content)
    get_filename_component(base ${file} NAME)
    string(APPEND body "    {\"${base}\", R\"zkstr(${content})zkstr\"},\n")
endforeach()
file(WRITE ${OUT}.tmp
"// Generated from res/strings/*.txt; do not edit.\n#include \"platform/StringTable.h\"\n\n"
"const std::vector<StringTableSource>& EmbeddedStringTableSources() {\n"
"    static const std::vector<StringTableSource> sources = {\n${body}    };\n    return sources;\n}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)

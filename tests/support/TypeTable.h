#pragma once
// The device types the program's type table names, for the sweeps that walk every type: a type
// added to the table is walked without a test being told.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/Comp.h"

namespace typetable {

inline std::vector<int> NamedTypes() {
    std::vector<int> types;
    for (int type = 0; type <= 255; ++type) {
        if (!CComp::GetTypeNameById(type).empty()) types.push_back(type);
    }
    return types;
}

// Names a sweep's instance by its type, as messages name it.
inline std::string ParamName(const ::testing::TestParamInfo<int>& info) {
    return "type" + std::to_string(info.param);
}

}  // namespace typetable

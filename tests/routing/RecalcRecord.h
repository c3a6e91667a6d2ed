#pragma once
// What "Alle Verbindungen neu berechnen" writes into a project, as one digest, against a record
// of the routes the linear search through the devices' tables wrote on the same meshes: the
// devices' bytes in the project file after the command's steps, the failure text and whether
// any connection failed. Running the route tests with ZK_RECORD_RECALC naming a file appends each mesh's digest there
// instead, as the record's lines.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "routing/ConnectionUpkeep.h"

namespace recalcrecord {

inline std::uint64_t Fnv1a(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The command's steps, then the digest of what they left.
inline std::string RecalculatedDigest(CZinkoDoc& doc) {
    ClearCalculatedFlags(doc);
    DeleteAutomaticRoutingEntries(doc);
    doc.routeFailureText.clear();
    const bool failed = RecalcAllConnections(doc);
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    ar.WriteObjectArray(doc.comps);
    const std::vector<std::uint8_t>& bytes = ar.Bytes();
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    hash = Fnv1a(hash, bytes.data(), bytes.size());
    hash = Fnv1a(hash, doc.routeFailureText.data(), doc.routeFailureText.size());
    hash = Fnv1a(hash, &failed, sizeof failed);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

inline const std::map<std::string, std::string>& Recorded() {
    static const std::map<std::string, std::string> record = {
#include "routing/RecalcRecord.inc"
    };
    return record;
}

inline std::string RunningTestName() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
}

// The mesh the running test leaves, recalculated whole: its digest must be the recorded one (a
// mesh without a record, as a test newer than the record makes, is only recorded).
inline void CompareWithRecord(CZinkoDoc& doc, const std::string& name = RunningTestName()) {
    const std::string digest = RecalculatedDigest(doc);
    if (const char* path = std::getenv("ZK_RECORD_RECALC")) {
        if (FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "{\"%s\", \"%s\"},\n", name.c_str(), digest.c_str());
            std::fclose(file);
        }
        return;
    }
    const auto it = Recorded().find(name);
    if (it != Recorded().end()) {
        EXPECT_EQ(digest, it->second) << name;
    }
}

}  // namespace recalcrecord

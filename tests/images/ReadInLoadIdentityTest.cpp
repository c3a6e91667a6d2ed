// A Divo-Zovavez or display remote read in and loaded gets back what its memory held: the load
// image of its own blocks (from 6000 on) equals the memory read in, byte for byte, at every
// version the program supports, whatever the memory holds; only the bytes the builder sets by its
// own rule (listed by the program with that rule) may differ. A change the user makes to one
// field of one record changes that field's bytes and nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "images/DeviceTypeCodecs.h"
#include "images/DisplayRemoteImage.h"
#include "images/ParameterImage.h"
#include "images/RoomManagerImage.h"
#include "images/RoomManagerImageTestUtil.h"
#include "images/RoomManagerLayout.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "support/RoundTripWalk.h"
#include "support/TestServices.h"
#include "support/WalkSeed.h"

namespace read_in_load_identity_test {

using namespace rmimagetest;
using roundtrip::Bytes;

namespace {

// The Divo-Zovavez's and the display remote's own blocks lie from here on; below lie the
// tables and the common blocks.
constexpr std::size_t kOwnBlocks = 6000;
constexpr std::size_t kVersionAddress = 355;
constexpr std::size_t kIdentificationFirst = 350;
constexpr std::size_t kIdentificationEnd = 360;

// The types whose own blocks this test walks, from the program's type table.
std::vector<int> OwnBlockTypes() {
    std::vector<int> types;
    for (const int type : roundtrip::SweptTypes()) {
        if (devicetypes::IsRoomManagerType(type) ||
            ParameterCodecOf(type) == &kDisplayRemoteParameters) {
            types.push_back(type);
        }
    }
    return types;
}

std::vector<int> SupportedVersions(int type) {
    std::vector<int> versions;
    for (int v = 0; v <= 255; ++v) {
        if (roundtrip::Supports(type, v)) versions.push_back(v);
    }
    return versions;
}

struct Memory {
    std::string name;
    Bytes bytes;
};

// Random bytes, one in sixteen of them 0.
Memory RandomMemory(std::uint32_t seed) {
    std::mt19937 random(seed);
    Memory m{"random seed " + std::to_string(seed), Bytes(CComp::kImageSize)};
    for (auto& b : m.bytes) b = random() % 16 == 0 ? 0 : static_cast<std::uint8_t>(random());
    return m;
}

// All ones (a fresh device), all zeros, and each byte of the own blocks at 0 in turn of a
// stride, the others at 255: fields at 0 and at their width's maximum side by side.
std::vector<Memory> EdgeMemories() {
    std::vector<Memory> memories{{"all ones", Bytes(CComp::kImageSize, 0xFF)},
                                 {"all zeros", Bytes(CComp::kImageSize, 0x00)}};
    for (std::size_t phase = 1; phase < 10; ++phase) {
        Memory m{"zeros at 10n+" + std::to_string(phase), Bytes(CComp::kImageSize, 0xFF)};
        for (std::size_t at = kOwnBlocks + phase; at < m.bytes.size(); at += 10) m.bytes[at] = 0;
        memories.push_back(std::move(m));
    }
    return memories;
}

std::vector<Memory> Memories() {
    std::vector<Memory> memories = EdgeMemories();
    for (std::uint32_t k = 0; k < 4; ++k) memories.push_back(RandomMemory(WalkSeed() + k));
    return memories;
}

class ReadInLoadIdentity : public RoomManagerImageTest {
protected:
    // The device of the type and version holding the memory, read in: its identification and its
    // own blocks as the read-in fetches them, decoded by the read-in's decoder. The tables stay
    // empty, so no link of the project says anything about the records.
    CComp& ReadIn(int type, int version, const Memory& memory) {
        CComp& c = AddComp(type);
        c.swMajor = version;
        c.parameterImage.assign(CComp::kImageSize, 0);
        std::copy(memory.bytes.begin() + kOwnBlocks, memory.bytes.end(),
                  c.parameterImage.begin() + kOwnBlocks);
        std::copy(memory.bytes.begin() + kIdentificationFirst,
                  memory.bytes.begin() + kIdentificationEnd,
                  c.parameterImage.begin() + kIdentificationFirst);
        c.parameterImage[kVersionAddress] = static_cast<std::uint8_t>(version);
        c.roomManager.softwareVersion[0] = version;
        DecodeParameterImage(TestServices(), c, loadblocks::kParameters);
        return c;
    }

    // The image a load of every record builds.
    static Bytes LoadImage(CComp& c) {
        c.MarkAllForLoad();
        c.pendingMask |= loadblocks::kParameters;
        ApplyLoadRules(TestServices(), c);
        BuildParameterImage(TestServices(), c);
        return c.parameterImage;
    }

    static std::set<std::size_t> RuleBytes(const CComp& c) {
        if (!devicetypes::IsRoomManagerType(c.type)) return {};
        const std::vector<std::size_t> listed = RoomManagerRuleBytes(c);
        return {listed.begin(), listed.end()};
    }

    // The bytes of the blocks the device has at its version: the Divo-Zovavez's by its address
    // map (the blocks of later versions are not the device's), the display remote's all.
    // A record whose use byte is 0 is fetched no further by the read-in: only that byte is the
    // device's (the general settings are fetched whole; the action on incoming calls, 25 bytes
    // into the call settings, has a use byte of its own).
    // A display remote's record whose marker is 0 is not the device's at all: the builder's
    // rule marks it in use. The Divo-Zovavez's phone list is written only for the project's
    // used entries (the phone data belong to the chosen phone).
    static std::vector<bool> DevicesBytes(const CComp& c, const Bytes& held) {
        std::vector<bool> own(CComp::kImageSize, !devicetypes::IsRoomManagerType(c.type));
        if (!devicetypes::IsRoomManagerType(c.type)) {
            for (const DisplayRemoteRecords& r : {kDisplayRemoteOutputs, kDisplayRemoteTimeSwitches}) {
                for (int i = 0; i < r.count; ++i) {
                    const std::size_t first = r.first + r.stride * static_cast<std::size_t>(i);
                    if (held[first] != 0) continue;
                    std::fill(own.begin() + first, own.begin() + first + r.length, false);
                }
            }
            return own;
        }
        const std::int32_t v = c.roomManager.SoftwareVersion();
        const auto take = [&](std::size_t first, std::size_t end) {
            const bool fetched = held[first] != 0;
            own[first] = true;
            for (std::size_t at = first + 1; at < end; ++at) own[at] = fetched;
        };
        constexpr std::size_t kCallAction = 25;
        for (const rmimage::BlockPlace& place : rmimage::kBlockPlaces) {
            if (v < place.parsedFrom) continue;
            for (int i = 0; i < place.Records(v); ++i) {
                const std::size_t first = place.RecordAddress(i);
                const std::size_t end = first + place.Length(v);
                if (place.block == rmimage::Block::General) {
                    std::fill(own.begin() + first, own.begin() + end, true);
                } else if (place.block == rmimage::Block::PhoneData) {
                    if (c.roomManager.phoneData.Text1(i).empty()) continue;
                    std::fill(own.begin() + first, own.begin() + end, true);
                } else if (place.block == rmimage::Block::CallActions) {
                    take(first, first + kCallAction);
                    take(first + kCallAction, end);
                } else {
                    take(first, end);
                }
            }
        }
        return own;
    }

    // The own blocks' bytes where `built` departs from `held`, except the rule bytes.
    static std::string Departures(const CComp& c, const Bytes& held, const Bytes& built,
                                  const std::set<std::size_t>& ruled) {
        const std::vector<bool> own = DevicesBytes(c, held);
        std::string out;
        int named = 0;
        for (std::size_t at = kOwnBlocks; at < held.size(); ++at) {
            if (!own[at] || held[at] == built[at] || ruled.count(at)) continue;
            if (++named > 8) return out + " ...";
            out += " " + std::to_string(at) + ": " + std::to_string(held[at]) + " -> " +
                   std::to_string(built[at]);
        }
        return out;
    }

    void ForEachDevice(const std::function<void(int type, int version, const Memory&)>& check) {
        const std::vector<Memory> memories = Memories();
        for (const int type : OwnBlockTypes()) {
            for (const int version : SupportedVersions(type)) {
                for (const Memory& memory : memories) {
                    SCOPED_TRACE("type " + std::to_string(type) + ", version " +
                                 std::to_string(version) + ", " + memory.name +
                                 " (seeds from " + std::to_string(WalkSeed()) + ")");
                    check(type, version, memory);
                    doc->comps.clear();
                }
            }
        }
    }
};

TEST_F(ReadInLoadIdentity, EveryTypeAndVersionWalked) {
    EXPECT_GE(OwnBlockTypes().size(), 3u);
    for (const int type : OwnBlockTypes()) {
        EXPECT_FALSE(SupportedVersions(type).empty()) << "type " << type;
    }
}

TEST_F(ReadInLoadIdentity, AnUntouchedLoadGivesBackWhatTheMemoryHeld) {
    ForEachDevice([&](int type, int version, const Memory& memory) {
        CComp& c = ReadIn(type, version, memory);
        const Bytes held = c.parameterImage;
        const Bytes built = LoadImage(c);
        EXPECT_EQ(Departures(c, held, built, RuleBytes(c)), "");
        // The characters the device's set cannot show were its own: nothing was replaced.
        EXPECT_FALSE(WereCharactersReplaced(TestState()));
        ClearCharactersReplaced(TestState());
    });
}

// One field of one record changed as a user would: its bytes change, no other byte does. A yes/no
// field is turned against what the device holds (a record the read-in did not fetch keeps its
// defaults).
struct UserChange {
    const char* what;
    bool roomManager;
    std::size_t first;  // the field's bytes
    std::size_t count;
    std::function<void(CComp&)> apply;
    std::int32_t fromVersion = 0;  // the block is the device's from this version on
};

const std::vector<UserChange>& UserChanges() {
    static const std::vector<UserChange> changes{
        {"input 1 renamed", true, 7001, 20,
         [](CComp& c) {
             c.roomManager.inputs[0]->name = "Flur";
             c.roomManager.inputs[0]->changed = 1;
         }},
        {"room 1 comfort heating", true, 14068, 2,
         [](CComp& c) {
             c.roomManager.rooms[0]->heatingComfort = 215;
             c.roomManager.rooms[0]->changed = 1;
         }},
        {"output 2 start value", true, 9072, 1,
         [](CComp& c) {
             c.roomManager.outputs[1]->startValue = 3;
             c.roomManager.outputs[1]->changed = 1;
         }},
        {"logic link 1 renamed", true, 16001, 20,
         [](CComp& c) {
             c.roomManager.logicLinks[0]->name = "Nacht";
             c.roomManager.logicLinks[0]->changed = 1;
         }},
        {"security input 2 alarm state turned", true, 18161, 1,
         [](CComp& c) {
             CRMSicherheit& input = *c.roomManager.securityInputs[1];
             input.alarmState = c.parameterImage[18161] == 1 ? 0 : 1;
             input.changed = 1;
         },
         28},
        {"SMS control turned", true, 21746, 1,
         [](CComp& c) {
             CRMBluetoothAllg& modem = c.roomManager.modemSettings;
             modem.smsControl = c.parameterImage[21746] == 1 ? 0 : 1;
             modem.changed = 1;
         },
         30},
        {"display output 1 renamed", false, 7001, 20,
         [](CComp& c) {
             c.fbDisplay.GetOutput(0)->SetName("Licht");
             c.fbDisplay.GetOutput(0)->changed = 1;
         }},
        {"display backlight", false, 6003, 2,
         [](CComp& c) { c.fbDisplay.backlightSeconds = 17; }},
    };
    return changes;
}

TEST_F(ReadInLoadIdentity, AChangedFieldIsTheOnlyChange) {
    ForEachDevice([&](int type, int version, const Memory& memory) {
        for (const UserChange& change : UserChanges()) {
            if (change.roomManager != devicetypes::IsRoomManagerType(type)) continue;
            if (version < change.fromVersion) continue;
            SCOPED_TRACE(change.what);
            CComp& c = ReadIn(type, version, memory);
            const Bytes held = c.parameterImage;
            change.apply(c);
            const Bytes built = LoadImage(c);
            std::set<std::size_t> ruled = RuleBytes(c);
            bool changed = false;
            for (std::size_t at = change.first; at < change.first + change.count; ++at) {
                changed = changed || held[at] != built[at];
                ruled.insert(at);
            }
            EXPECT_TRUE(changed) << "the change reaches the image";
            EXPECT_EQ(Departures(c, held, built, ruled), "");
            doc->comps.clear();
        }
        ClearCharactersReplaced(TestState());
    });
}

// The use byte of a record follows the project's links: a device byte that is not 0 stays while
// a link uses the record, and becomes 0 without one.
TEST_F(ReadInLoadIdentity, AUseByteStaysWhileALinkSaysTheSame) {
    struct Case {
        bool linked;
        std::uint8_t held;
        std::uint8_t loaded;
    };
    for (const Case k : {Case{true, 76, 76}, Case{true, 221, 221}, Case{false, 76, 0}}) {
        for (const int type : OwnBlockTypes()) {
            if (!devicetypes::IsRoomManagerType(type)) continue;
            Memory memory{"ones", Bytes(CComp::kImageSize, 0xFF)};
            memory.bytes[7000] = k.held;
            CComp& c = ReadIn(type, SupportedVersions(type).back(), memory);
            if (k.linked) Connect(c, 100);
            const Bytes built = LoadImage(c);
            EXPECT_EQ(built[7000], k.loaded) << "type " << type << ", linked " << k.linked;
            doc->comps.clear();
        }
    }
}

}  // namespace
}  // namespace read_in_load_identity_test

#pragma once
// A live project with Divo-Zovavez components for the image tests: images start as a filler so
// that untouched bytes show, data points are connected through sensor entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "ImageTestSupport.h"
#include "images/ImageEncoding.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace rmimagetest {

class RoomManagerImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestServices().settings = &settings;
        settings.SetInt("first", 1);  // the live project stays away from the gateway
        doc = std::make_unique<CZinkoDoc>(false, TestServices());
        ClearCharactersReplaced(TestState());
    }
    void TearDown() override {
        doc.reset();
        ClearCharactersReplaced(TestState());
    }

    CComp& AddComp(int type) {
        doc->comps.push_back(std::make_unique<CComp>(TestServices(), type, nextId++, true, 0));
        return *doc->comps.back();
    }

    // A Divo-Zovavez of that software version and character set whose image holds the filler.
    CComp& RoomManager(std::int32_t version, std::int32_t variant = 255) {
        CComp& c = AddComp(67);
        c.roomManager.softwareVersion[0] = version;
        c.roomManager.characterSet = variant;
        c.parameterImage.assign(CComp::kImageSize, kFiller);
        return c;
    }

    // A sensor entry of `sender` on its `channel` for the data point.
    static void Connect(CComp& rm, int dataPoint, std::uint32_t sender = 0x1234,
                        std::uint32_t channel = 0) {
        auto entry = std::make_unique<CSensorEntry>();
        entry->Adress = sender;
        entry->ChannelSensor = channel;
        entry->ChannelAktor = static_cast<std::uint32_t>(dataPoint);
        rm.sensorEntries.push_back(std::move(entry));
    }

    static void ZeroImage(CComp& c, std::size_t at, std::size_t n) {
        std::fill_n(c.parameterImage.begin() + static_cast<std::ptrdiff_t>(at), n, 0);
    }

    static Bytes ImageBytesAt(const CComp& c, std::size_t at, std::size_t n) {
        return Bytes(c.parameterImage.begin() + static_cast<std::ptrdiff_t>(at),
                     c.parameterImage.begin() + static_cast<std::ptrdiff_t>(at + n));
    }

    Settings settings;
    std::unique_ptr<CZinkoDoc> doc;
    std::uint32_t nextId = 0x30000;
};

}  // namespace rmimagetest

#pragma once
// Fakes and a fixture for tests of the project document: a gateway port that records what is
// sent and answers from a script, a plan view that records the document's calls, and program
// settings and state that every test starts from afresh.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/GatewayPort.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/Msg.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"

struct SentTelegram {
    int msgType;
    int dataType;
    std::vector<std::uint8_t> payload;
    std::uint32_t dstSerial;
    int msgClass;
    int origin;
    bool repeat;
};

// What the fake port saw; kept outside the port because the document owns the port.
struct GatewayLog {
    int connects = 0;
    int disconnects = 0;
    int resets = 0;
    bool connected = false;
    std::vector<SentTelegram> sent;
    std::deque<bool> answers;  // per wait: whether the answer comes; none left: no answer
    std::vector<std::uint32_t> waits;
};

class FakeGatewayPort final : public GatewayPort {
public:
    FakeGatewayPort(CZinkoDoc& doc, GatewayLog& log) : doc_(doc), log_(log) {}

    bool Connect() override {
        ++log_.connects;
        log_.connected = true;
        return true;
    }
    void Disconnect() override {
        ++log_.disconnects;
        log_.connected = false;
    }
    bool IsConnected() const override { return log_.connected; }
    void Reset() override { ++log_.resets; }
    bool SendTelegram(CMsg& m, bool repeat) override {
        log_.sent.push_back(
            {m.msgType, m.dataType, m.payload, m.dstSerial, m.msgClass, m.origin, repeat});
        return true;
    }
    bool WaitForAnswer(std::uint32_t ms) override {
        log_.waits.push_back(ms);
        const bool answer = !log_.answers.empty() && log_.answers.front();
        if (!log_.answers.empty()) log_.answers.pop_front();
        if (answer) doc_.answered = 1;
        return answer;
    }

private:
    CZinkoDoc& doc_;
    GatewayLog& log_;
};

class FakeView final : public DocumentView {
public:
    void ClearIconList() override { ++iconListClears; }
    void SetPlanScrollSizes(std::int32_t w, std::int32_t h) override {
        scrollWidth = w;
        scrollHeight = h;
    }
    NoteWindowParent* NoteParent() override { return nullptr; }
    PlanPoint ScrollOffset() const override { return {}; }
    void RefreshAreaBar() override { ++areaBarRefreshes; }

    int iconListClears = 0;
    int areaBarRefreshes = 0;
    std::int32_t scrollWidth = -1;
    std::int32_t scrollHeight = -1;
};

// Fresh settings ("first" start over, so live documents connect), a fake gateway for live
// documents, no busy flags, and a scripted Ui, in the test's own services.
class DocTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramServices& services = TestServices();
        services.settings = &settings;
        settings.SetInt("first", 0);
        ModelServicesOf(services).gatewayPortFactory = [this](CZinkoDoc& doc) {
            return std::make_unique<FakeGatewayPort>(doc, gatewayLog);
        };
        SetReadInActive(TestState(), false);
        SetLoadActive(TestState(), false);
        SetProjectPassword(TestState(), {});
    }
    void TearDown() override {
        SetReadInActive(TestState(), false);
        SetLoadActive(TestState(), false);
        SetAddressNamesInHex(TestState(), false);
        SetProjectPassword(TestState(), {});
    }

    // A component the user placed, with the given id.
    static std::unique_ptr<CComp> MakeComp(int type, std::uint32_t id) {
        return std::make_unique<CComp>(TestServices(), type, id, true, 0);
    }
    static CComp& AddComp(CZinkoDoc& doc, int type, std::uint32_t id) {
        doc.comps.push_back(MakeComp(type, id));
        return *doc.comps.back();
    }

    Settings settings;
    GatewayLog gatewayLog;
    ScriptedUi ui;
};

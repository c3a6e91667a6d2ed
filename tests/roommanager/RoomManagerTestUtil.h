#pragma once
// Configurations and flag listings shared by the Divo-Zovavez configuration tests.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "roommanager/RoomManager.h"
#include "support/ArchiveTestUtil.h"

namespace rmconf {

// A Divo-Zovavez configuration as its component creates it.
inline std::unique_ptr<CRoomManager> NewDivoZovavez() {
    auto c = std::make_unique<CRoomManager>();
    c->CreateDefaultObjects();
    return c;
}

// A configuration whose every header value, element array and part differs from the defaults,
// so that a lost or swapped field shows in its record.
inline std::unique_ptr<CRoomManager> CustomisedDivoZovavez() {
    auto c = NewDivoZovavez();
    c->switchOffMode = 2;
    c->switchOnModes = 3;
    c->smsControl = 1;
    c->operatorCode = 1234;
    c->backlightSeconds = 200;
    c->trendResetHour = 4;
    c->batteryWarning = -7;
    c->batteryWarningTarget = 77;
    c->displayPageMask = 5;
    c->furtherFunctions = 1;
    c->characterSet = 2;
    c->versionText = "1,2,3,4,5, 37,1,0,2";
    c->outputs[3]->analog = 1;
    c->outputs[9]->name = "Markise";
    c->inputs[2]->onText = "°C";
    c->rooms[5]->heatingComfort = 215;
    c->rooms[5]->programme.Range(6, 2).Set(18, 0, 19, 30);
    c->shadingGroups[1]->releaseValue = 21.5f;
    c->timeSwitches[2]->cyclicSending = 1;
    c->ventilations[0]->name = "Bad-Lüftung";
    c->logicLinks[4]->inUse = 1;
    c->logicLinks[4]->operand2 = CRMVar(CRMVar::kTimeSwitch, 2, 1);
    c->scenes[0]->actions[5] = CRMVar(CRMVar::kOutput, 9, 1);
    c->presenceSimulation.secondValue = 9;
    c->securityInputs[9]->zone = 2;
    c->windowContacts[2]->openText = "auf";
    c->smokeInputs[4]->valueF = 6;
    c->securityGeneral.securityCode = 4321;
    c->smokeGeneral.actionMinutes = 9;
    c->energyGeneral.value46 = 7;
    c->energyInputs[4]->feedingType = 62;
    c->modemSettings.smsPerDay = 77;
    c->alarms[2]->enabled = 1;
    c->textTemplates[1]->texts[5] = "Alarm!";
    c->callSettings.duration = 45;
    c->phoneData.version = 3;
    c->additionalDisplay1 = CRMVar(CRMVar::kOutput, 2, 0);
    c->additionalDisplay2 = CRMVar(CRMVar::kRoomHumidity, 5, 1);
    return c;
}

// Every changed flag of the configuration, named "<array> <index>" or by the part, with its
// value; a programme's first value is listed as "<owner> programme".
inline std::vector<std::pair<std::string, int>> ChangedFlags(const CRoomManager& c) {
    std::vector<std::pair<std::string, int>> flags;
    auto add = [&](const std::string& name, int value) { flags.emplace_back(name, value); };
    auto each = [&](const auto& items, const std::string& name) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            add(name + " " + std::to_string(i), items[i]->changed);
        }
    };
    auto eachWithProgramme = [&](const auto& items, const std::string& name) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            add(name + " " + std::to_string(i), items[i]->changed);
            add(name + " " + std::to_string(i) + " programme", items[i]->programme.firstValue);
        }
    };
    each(c.outputs, "output");
    each(c.inputs, "input");
    eachWithProgramme(c.rooms, "room");
    eachWithProgramme(c.shadingGroups, "shading");
    eachWithProgramme(c.timeSwitches, "timeSwitch");
    eachWithProgramme(c.ventilations, "ventilation");
    each(c.logicLinks, "logic");
    each(c.scenes, "scene");
    add("presence", c.presenceSimulation.changed);
    add("presence programme", c.presenceSimulation.timeProgramme.firstValue);
    each(c.securityInputs, "security");
    each(c.windowContacts, "windowContact");
    each(c.smokeInputs, "smoke");
    add("securityGeneral", c.securityGeneral.changed);
    add("smokeGeneral", c.smokeGeneral.changed);
    add("energyGeneral", c.energyGeneral.changed);
    each(c.energyInputs, "energy");
    each(c.alarms, "alarm");
    each(c.textTemplates, "template");
    add("modem", c.modemSettings.changed);
    add("call", c.callSettings.changed);
    return flags;
}

// The names of the flags that are set.
inline std::vector<std::string> SetFlags(const CRoomManager& c) {
    std::vector<std::string> names;
    for (const auto& [name, value] : ChangedFlags(c)) {
        if (value != 0) names.push_back(name);
    }
    return names;
}

}  // namespace rmconf

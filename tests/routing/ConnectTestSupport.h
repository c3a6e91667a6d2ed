#pragma once
// Scripted answers to the connect operation's menus and dialogs, with a record of what was
// asked.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "model/Comp.h"
#include "platform/Settings.h"
#include "routing/ConnectChoices.h"
#include "routing/RoutingServices.h"
#include "support/ServiceSlot.h"
#include "support/TestServices.h"

class ScriptedConnectChoices final : public ConnectChoices {
public:
    // The menu entry to choose by its text (searched in submenus too); empty chooses nothing.
    std::deque<std::string> menuPicks;
    // Answers of the dialogs in order; nullopt cancels.
    std::deque<std::optional<int>> dialogAnswers;
    // What "Verhalten beim Zeichnen von Verbindungen" stores when offered (nullopt: cancelled).
    std::optional<int> drawMode;

    // Every menu shown: its entries as "text=value" (submenu entries as "sub/text=value").
    std::vector<std::vector<std::string>> menus;
    std::vector<std::string> dialogs;  // "direction", "rocker", "rockerChannel", "preselect", ...
    std::vector<DataPointQuestion> dataPointQuestions;
    int drawModeOffers = 0;

    int TrackMenu(const CComp&, const ChoiceMenu& menu) override {
        std::vector<std::string> shown;
        Flatten(menu, "", shown);
        menus.push_back(shown);
        const std::string pick = menuPicks.empty() ? std::string() : menuPicks.front();
        if (!menuPicks.empty()) menuPicks.pop_front();
        return Find(menu, pick);
    }
    std::optional<int> ChooseTransferDirection(const CComp& a, const CComp& b) override {
        dialogs.push_back("direction " + a.GetName() + " " + b.GetName());
        return Next();
    }
    std::optional<int> ChooseRocker(const CComp&) override { return Asked("rocker"); }
    std::optional<int> ChooseRockerChannel(const CComp&) override { return Asked("rockerChannel"); }
    std::optional<int> ChoosePreselectKey(const CComp&) override { return Asked("preselect"); }
    std::optional<int> ChooseDataPoint(const DataPointQuestion& q) override {
        dataPointQuestions.push_back(q);
        return Asked("dataPoint " + q.comp->GetName());
    }
    void OfferConnectDrawMode() override {
        ++drawModeOffers;
        if (drawMode) SettingsOf(TestServices()).SetInt("conmode", *drawMode);
    }
    int TextWidth(const std::string& text) override { return 9 * static_cast<int>(text.size()); }

private:
    std::optional<int> Asked(const std::string& what) {
        dialogs.push_back(what);
        return Next();
    }
    std::optional<int> Next() {
        if (dialogAnswers.empty()) return std::nullopt;
        const std::optional<int> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
    static void Flatten(const ChoiceMenu& menu, const std::string& prefix,
                        std::vector<std::string>& out) {
        for (const auto& e : menu) {
            if (!e.submenu.empty()) {
                Flatten(e.submenu, prefix + e.text + "/", out);
            } else {
                out.push_back(prefix + e.text + "=" + std::to_string(e.value));
            }
        }
    }
    static int Find(const ChoiceMenu& menu, const std::string& text) {
        for (const auto& e : menu) {
            if (e.submenu.empty() && !text.empty() && e.text == text) return e.value;
            if (const int v = Find(e.submenu, text); v != 0) return v;
        }
        return 0;
    }
    const ServiceSlot<ConnectChoices*> inForce_{&RoutingServices::connectChoices, this};
};

/*
 * Stands in for the user when model code asks for passwords or a save path. A test fills the
 * answer queues and savePath first; each password question then records what it was given, takes
 * the front answer and writes it into the caller's variables. The records stay readable for checks
 * afterwards.
 */
#pragma once
// Project dialogs for tests: answers from a script, records what was asked. An exhausted script
// cancels.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "model/Comp.h"
#include "model/DocServices.h"
#include "model/ModelServices.h"
#include "support/ServiceSlot.h"

class ScriptedProjectDialogs final : public ProjectDialogs {
public:
    struct PasswordAnswer {
        bool ok = true;
        std::string entry;
        std::optional<bool> useAsProjectPassword;  // unset: leave the preset
        bool skipUnconfirmedDevices = false;
    };
    static PasswordAnswer Ok(std::string entry, std::optional<bool> useAsProjectPassword = {}) {
        return {true, std::move(entry), useAsProjectPassword, false};
    }
    // Confirms with an empty entry and explicitly turns the project password choice off, rather
    // than leaving the preset.
    static PasswordAnswer Skip() { return {true, "", false, true}; }
    static PasswordAnswer Cancel() { return {false, "", {}, false}; }

    bool AskFoundDevicePassword(FoundDevicePasswordRequest& request) override {
        // Copied before the answer is written in, so the record shows the presets the caller
        // offered.
        foundRequests.push_back(request);
        if (foundAnswers.empty()) return false;
        const PasswordAnswer a = foundAnswers.front();
        foundAnswers.pop_front();
        request.entry = a.entry;
        if (a.useAsProjectPassword) request.useAsProjectPassword = *a.useAsProjectPassword;
        request.skipUnconfirmedDevices = a.skipUnconfirmedDevices;
        return a.ok;
    }

    bool AskProjectPassword(const std::string& prompt, std::string& password) override {
        projectPrompts.push_back(prompt);
        shownPasswords.push_back(password);
        if (projectAnswers.empty()) return false;
        const PasswordAnswer a = projectAnswers.front();
        projectAnswers.pop_front();
        // Written even for a cancelled answer, so the caller's password becomes empty although
        // false is returned.
        password = a.entry;
        return a.ok;
    }

    bool AskSavePath(std::filesystem::path& path) override {
        ++savePathQuestions;
        if (!savePath) return false;
        // The path is not used up: every later question gets the same one.
        path = *savePath;
        return true;
    }

    void ForgetComp(const CComp& comp) override { forgotten.push_back(comp.id); }

    std::deque<PasswordAnswer> foundAnswers;
    std::vector<FoundDevicePasswordRequest> foundRequests;
    std::deque<PasswordAnswer> projectAnswers;
    std::vector<std::string> projectPrompts;
    std::vector<std::string> shownPasswords;
    std::optional<std::filesystem::path> savePath;
    int savePathQuestions = 0;
    std::vector<std::uint32_t> forgotten;

private:
    // Declared last, so it is constructed after the queues and destroyed before them.
    const ServiceSlot<ProjectDialogs*> inForce_{&ModelServices::projectDialogs, this};
};

#pragma once
// A Ui for tests: records every call and answers message boxes from a script.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "support/ServiceSlot.h"

class ScriptedUi final : public Ui {
public:
    struct Call {
        std::string kind;  // "message", "beep", "pump", "redraw", "select", "progress..."
        int stringId = 0;
        std::string text;
        unsigned type = 0;
        std::string caption = {};  // of a captioned message box
    };

    // Answers for the next message boxes, in order; after them each box gets its first button.
    void Answer(int answer) { answers.push_back(answer); }

    std::vector<int> MessageIds() const;
    int CountMessages(int stringId) const;

    int MessageBox(int stringId, const std::string& text, unsigned type) override;
    int CaptionedMessageBox(const std::string& caption, int stringId, const std::string& text,
                            unsigned type) override {
        const int answer = MessageBox(stringId, text, type);
        calls.back().caption = caption;
        return answer;
    }
    void Beep(unsigned type) override { calls.push_back({"beep", 0, {}, type}); }
    void PumpMessages() override {
        ++pumps;
        if (onPump) onPump();
    }
    void RedrawViews() override { calls.push_back({"redraw", 0, {}, 0}); }
    void SelectComponent(std::uint32_t id) override {
        calls.push_back({"select", 0, std::to_string(id), 0});
    }
    void SetWaitCursor(bool on) override { calls.push_back({on ? "waitOn" : "waitOff", 0, {}, 0}); }
    void ProgressOpen(const std::string& title) override { calls.push_back({"progressOpen", 0, title, 0}); }
    void ProgressSetText(const std::string& text) override { calls.push_back({"progressText", 0, text, 0}); }
    bool ProgressShowsText() override { return progressShowsText; }
    void ProgressSetRange(int maximum) override {
        calls.push_back({"progressRange", 0, std::to_string(maximum), 0});
    }
    void ProgressSetPos(int pos) override { calls.push_back({"progressPos", 0, std::to_string(pos), 0}); }
    void ProgressClose() override { calls.push_back({"progressClose", 0, {}, 0}); }
    void ProgressOfferCancel() override { calls.push_back({"progressCancelOffered", 0, {}, 0}); }
    bool ProgressCancelled() override { return progressCancelled; }

    std::vector<Call> calls;
    std::deque<int> answers;
    int pumps = 0;
    bool progressShowsText = true;   // the progress window has a text line
    bool progressCancelled = false;  // the progress window's "Abbrechen" was pressed
    std::function<void()> onPump;  // what the user does while messages are pumped
    std::function<void(const Call&)> onMessage;  // what is seen while a message box is up

private:
    // The Ui of the services in force while the object lives.
    const ServiceSlot<Ui*> inForce_{&ProgramServices::ui, this};
};

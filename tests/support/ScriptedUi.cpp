/*
 * Records each message box, then answers it from the queue, and filters the record for tests.
 */
#include "support/ScriptedUi.h"

int ScriptedUi::MessageBox(int stringId, const std::string& text, unsigned type) {
    calls.push_back({"message", stringId, text, type});
    // Runs before the queue is read, so the hook can still add the answer this very box takes.
    if (onMessage) onMessage(calls.back());
    if (answers.empty()) return DefaultAnswer(type);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::vector<int> ScriptedUi::MessageIds() const {
    std::vector<int> ids;
    for (const auto& call : calls) {
        if (call.kind == "message") ids.push_back(call.stringId);
    }
    return ids;
}

int ScriptedUi::CountMessages(int stringId) const {
    int n = 0;
    for (const auto& call : calls) n += call.kind == "message" && call.stringId == stringId;
    return n;
}

#pragma once
// The one way the core reaches the user. The Qt program implements it; tests use a scripted fake.

#include <cstdint>
#include <string>

#include "platform/Format.h"
#include "platform/StringTable.h"

struct ProgramServices;

// Message box styles and answers (the values the old platform used).
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

inline unsigned MessageButtons(unsigned type) { return type & 0xF; }

class Ui {
public:
    virtual ~Ui() = default;

    // Shows a message box; `stringId` is the text's number (0 for a text of no number).
    // Returns the answer (IDOK, IDYES, ...).
    virtual int MessageBox(int stringId, const std::string& text, unsigned type) = 0;
    // The same under a caption of its own (the program's title otherwise).
    virtual int CaptionedMessageBox(const std::string& /*caption*/, int stringId,
                                    const std::string& text, unsigned type) {
        return MessageBox(stringId, text, type);
    }
    // An acoustic signal; `type` is a message box icon style or 0.
    virtual void Beep(unsigned type) = 0;
    // Lets pending window messages be handled during a wait (never runs the idle steps).
    virtual void PumpMessages() = 0;
    // Sleeps until window messages come (and handles them), the descriptor `fd` has input, or
    // `ms` passed, for a wait that would otherwise poll both. False: this Ui cannot wait on a
    // descriptor (the caller polls instead, as by default).
    virtual bool PumpMessagesUntilInput(int /*fd*/, int /*ms*/) { return false; }
    // Asks the views to redraw the project.
    virtual void RedrawViews() = 0;
    // Selects the component with the given id on the plan (0: clear the selection).
    virtual void SelectComponent(std::uint32_t id) = 0;
    // Shows the busy cursor while on (calls nest); nothing by default.
    virtual void SetWaitCursor(bool /*on*/) {}

    // The progress window of long operations.
    virtual void ProgressOpen(const std::string& title) = 0;
    virtual void ProgressSetText(const std::string& text) = 0;
    // Whether a text passed to ProgressSetText would be seen; a caller may leave out building
    // texts that nobody sees.
    virtual bool ProgressShowsText() { return true; }
    virtual void ProgressSetRange(int maximum) = 0;
    virtual void ProgressSetPos(int pos) = 0;
    virtual void ProgressClose() = 0;
    // Gives the open progress window an "Abbrechen" button, for work that stops when it is
    // pressed; ProgressCancelled tells whether it was (both do nothing by default).
    virtual void ProgressOfferCancel() {}
    virtual bool ProgressCancelled() { return false; }
};

// A Ui nobody sees: every message gets its first answer, everything else is let go of.
class SilentUi : public Ui {
public:
    int MessageBox(int, const std::string&, unsigned type) override;
    void Beep(unsigned) override {}
    void PumpMessages() override {}
    void RedrawViews() override {}
    void SelectComponent(std::uint32_t) override {}
    void ProgressOpen(const std::string&) override {}
    void ProgressSetText(const std::string&) override {}
    bool ProgressShowsText() override { return false; }
    void ProgressSetRange(int) override {}
    void ProgressSetPos(int) override {}
    void ProgressClose() override {}
};

// The Ui of the given services; a silent one when they name none.
Ui& UiOf(const ProgramServices& services);

// Shows the busy cursor for the lifetime of the object.
class WaitCursor {
public:
    explicit WaitCursor(Ui& ui);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Ui& ui_;
};

// Shows the string-table text `id` through the given Ui, formatted printf-style with the
// arguments.
template <class... Args>
int ShowMessage(Ui& ui, int id, unsigned type, const Args&... args) {
    const std::string& pattern = LoadString(id);
    return ui.MessageBox(id, sizeof...(Args) ? Format(pattern, args...) : pattern, type);
}

// Shows a text that is not in the string table.
inline int ShowText(Ui& ui, const std::string& text, unsigned type) {
    return ui.MessageBox(0, text, type);
}

// The answer a message box gives when nobody can be asked: its first button.
int DefaultAnswer(unsigned type);

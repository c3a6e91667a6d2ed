#pragma once
// The information window that lists the connections without a usable radio way. The Qt program
// shows it as its information dialog; tests record it. Without one, the text goes to a message
// box.

#include <string>

struct ProgramServices;

struct InformationText {
    std::string infoLine;  // the heading above the text
    std::string text;
    std::string furtherText;  // behind the "Weitere Informationen..." button
};

class InformationWindow {
public:
    virtual ~InformationWindow() = default;
    // Shows the text modally.
    virtual void ShowInformation(const InformationText& info) = 0;
};

// Shows the text in the services' information window, or in a message box of their Ui when they
// have none.
void ShowInformation(const ProgramServices& services, const InformationText& info);

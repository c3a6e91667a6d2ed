#pragma once
// The information window that lists the connections without a usable radio way. The Qt program
// shows it as its information dialog; tests record it. Without one, the text goes to a message
// box.

#include <string>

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

// The window of the services in force, or null (then a message box shows the text).
InformationWindow* CurrentInformationWindow();

// Shows the text in the information window in force.
void ShowInformation(const InformationText& info);

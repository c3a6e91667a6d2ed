#pragma once
// The letters a text field takes: only those that every code page its text is stored in can hold,
// so that nothing typed turns into "?" in the project file or in a device. A field's text goes into
// the project file's code page; a device's own texts (set on the window or page that holds their
// fields) go into the device's code page as well; a setting kept as typed goes into none.
//
// Every line edit (table cells and editable combo boxes included) refuses such a letter as it is
// typed, pasted or dropped, and the program's multi-line field does the same; the refusal names
// the field and the letter (a masked field's letter stays unshown), and the field keeps what it
// held. The refusal of a typed letter is told once the keys rest, so that the box takes none of
// the letters typed after it; Enter, Tab, Esc, a shortcut or a click meanwhile brings it at once
// and does nothing else. The data exchange checks what it reads with the same rule.

#include <optional>

#include <QString>

#include "platform/TextCodec.h"

class QWidget;

// The fields inside `holder` hold a device's texts, stored in `cp` as well as in the file's.
void SetDeviceTextCodePage(QWidget* holder, CodePage cp);
// The fields inside `holder` keep their text as typed (settings, file names): no code page.
void KeepFieldsUnencoded(QWidget* holder);

// The field is read as a number, which has a check of its own: no letter is refused in it as a
// letter (a sign or digit no code page holds is refused there as no number).
void ExemptNumberField(QWidget* field);

// What a refusal of the text says: the string-table message and its arguments.
struct LetterRefusal {
    int stringId;
    QString arg1;
    QString arg2;
};
// The refusal of `text` in `field`; none when every code page the field's text goes into holds it.
std::optional<LetterRefusal> RefusedLetter(const QWidget* field, const QString& text);
// The text as the field keeps it: a letter handed out as its base and combining marks ("u" and
// U+0308 for "ü") becomes the one letter where the text goes into a code page; else as given.
QString ComposedLetters(const QWidget* field, const QString& text);
// Refuses the text when the field cannot keep it: the message names the field and the letter (it
// follows once the event at hand is over, or for a typed letter once the keys rest; one for a
// burst of refused keys), and the focus goes to the field. Whether it refused.
bool RefuseUnkeptLetter(QWidget* field, const QString& text);
// Whether a refusal waits to be told.
bool LetterRefusalWaits();
// Whether a refusal's message is up: the field it names keeps its edit open meanwhile, although
// the message has the focus.
bool TellingLetterRefusal();

// Makes every line edit the program shows from now on refuse the letters its code pages cannot
// hold, as it is typed, pasted or dropped (once per program; the windows' base calls it).
void GuardFieldLetters();

#pragma once
// String-table numbers of the project document's texts.

namespace doc_text {
inline constexpr int kAllAddresses = 45801;      // "alle"
inline constexpr int kGatewayAddress = 45802;    // "Gateway"
inline constexpr int kNoFreePlace = 45803;       // "Kein freier Platz am Bildschirm gefunden....."
inline constexpr int kFileUnreadable = 45804;    // the file could not be opened (file name)
inline constexpr int kFileNotSaved = 45805;      // the file could not be saved (file name)
inline constexpr int kFileChangedOnDisk = 45806;  // changed since opened or saved: overwrite?
inline constexpr int kFileReadOnly = 45807;       // write-protected: save under another name?
inline constexpr int kFileHasMoreNames = 45808;   // hard links would keep the old project: save?
inline constexpr int kFolderReadOnly = 45809;     // nothing may be written in the folder: another name?
inline constexpr int kFirstSenderCount = 45810;  // "Taster 1-fach: %d" and the other senders
inline constexpr int kFirstReceiverCount = 45830;  // "Schaltaktor: %d" and the other receivers
// Names read with "?" for characters the file's code page cannot hold (code page, the lines).
inline constexpr int kNamesNotKept = 45850;
inline constexpr int kNameNotKeptLine = 45851;  // the name now, as filed, the characters
// The same for devices' remarks, area names and notes' texts (code page, the lines).
inline constexpr int kRemarksNotKept = 45852;
inline constexpr int kAreaNamesNotKept = 45853;
inline constexpr int kNoteTextsNotKept = 45854;
// The project password held such characters: changed, to be set again (code page).
inline constexpr int kPasswordNotKept = 45855;
inline constexpr int kTextNotKeptLine = 45856;  // whose, the text now, as filed, the characters
inline constexpr int kNoteLabel = 45857;        // "Notiz %d"
inline constexpr int kNoteTitleLabel = 45858;   // "Titel der Notiz %d"
inline constexpr int kNewerFileVersion = 62369;
inline constexpr int kDataLengthMismatch = 63005;
}  // namespace doc_text

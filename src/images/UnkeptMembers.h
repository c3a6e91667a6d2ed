#pragma once
// The members a load writes into a device that the project file's records do not keep: the
// router's WH factor (69), the Divo-Zovavez's low-battery beeper (26, 67) and the device's own
// serial number while it sits in the sample case (every type). The record keeps the device's
// image, so a save puts each member into the image bytes the load writes it at, and the opening
// takes it back from them: a save and an opening change nothing a load writes.

class CComp;
struct ProgramServices;

// Before a save: the members' stored form into the component's image, where its bytes do not
// already read back as the member (a device's bytes stay as they are).
void KeepUnkeptMembersInImage(CComp& comp);
// After a record was read: the members back from the image it keeps; the own serial number of a
// device put into the sample case since its image last held that block is the record's id. An
// image without a byte set (never read in, built or saved with them) holds nothing: the members
// keep their creation values.
void TakeBackUnkeptMembers(CComp& comp);

// The project file's save and opening call the two above.
void InstallUnkeptMembers(ProgramServices& services);

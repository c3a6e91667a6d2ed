#pragma once
// The route recalculation of one area (or of what leaves it) for the project document.

class CLevel;
class CZinkoDoc;

// Recalculates the connections that stay within the area, or, across areas, those that leave it
// (and those that come into it from sensors outside): their routes are removed everywhere and
// found anew, the connections themselves stay. Says when all were calculated, or lists what
// failed; an area where nothing was found to recalculate says nothing.
void RecalcAreaRoutes(CZinkoDoc& doc, CLevel& area, bool acrossAreas);

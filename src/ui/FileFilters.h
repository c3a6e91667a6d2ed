#pragma once
// File filters as the string table keeps them ("RFP-Files (*.rfp)|*.rfp|All Files (*.*)|*.*||")
// turned into Qt's form.

#include <string>

#include <QString>

QString QtFileFilter(const std::string& filter);

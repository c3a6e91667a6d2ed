#pragma once
// Small helpers the dialogs and property pages share: string-table texts as Qt strings, named
// widgets and labels, the control names of a two-channel device, and the parameter block.

#include <cstdint>

#include <QLabel>
#include <QString>

#include "model/LoadBlocks.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"

// The string-table text `id`.
inline QString Text(int id) {
    return QStr(LoadString(id));
}

// The string-table text `id` with its printf-style fields filled in.
template <class... Args>
QString Text(int id, Args... args) {
    return QStr(Format(LoadString(id), args...));
}

// `widget` named `name`.
template <class W>
W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A label with the string-table text `text`.
inline QLabel* Caption(int text, QWidget* parent) {
    return new QLabel(Text(text), parent);
}

// The controls of channel 0 and 1 of a two-channel device carry the suffix "A" and "B".
inline constexpr const char* kChannelSuffix[2] = {"A", "B"};

// `base` with the suffix of `channel` (0 or 1).
inline QString ChannelName(const char* base, int channel) {
    return QString::fromLatin1(base) + QLatin1String(kChannelSuffix[channel]);
}

// The highest percentage.
inline constexpr int kMaxPercent = 100;

# Precompiled headers: Qt's and GoogleTest's headers (with the common standard ones) are parsed
# once per group of targets that share their compile options, instead of once per source file.
# The core's sources include little and are left without: loading a precompiled header costs
# more than those few headers. Only system headers go in, so the generated header reads the same
# in every clone and the compiler cache can share what it compiled.

option(ZK_PCH "Precompile the standard library, Qt and GoogleTest headers" ON)

set(ZK_PCH_STD
    <algorithm> <array> <cstddef> <cstdint> <functional> <map> <memory> <optional> <span>
    <string> <string_view> <utility> <vector>)
set(ZK_PCH_QT
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QHBoxLayout> <QLabel> <QLineEdit> <QMenu>
    <QPainter> <QPushButton> <QSettings> <QString> <QTimer> <QVBoxLayout> <QWidget>)
set(ZK_PCH_GTEST <gtest/gtest.h>)

# Gives `target` a precompiled header of the listed headers.
function(zk_precompile target)
    if(ZK_PCH)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# Lets `target` use the precompiled header of `owner`; both must be compiled with the same options.
function(zk_reuse_precompiled target owner)
    if(ZK_PCH)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()

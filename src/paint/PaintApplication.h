// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace PaintApplication {

// The application object of a command-line program: one of Qt GUI, on the offscreen platform unless
// another is asked for, when the command (the first argument not starting with "-") is one of
// `drawing`, since text can only be drawn there; a plain QCoreApplication otherwise.
std::unique_ptr<QCoreApplication> create(int& argc, char** argv, const QStringList& drawing);

} // namespace PaintApplication
